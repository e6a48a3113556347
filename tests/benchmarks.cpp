// Speed of the font-file conversion and of one preview redraw, on system fonts.
#include "gdfont/gd_font_file.h"
#include "gdfont/preview.h"
#include "gdfont/test_hooks.h"
#include "graphics/test_hooks.h"

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

TFont dejaVuSansBold(int points) {
    TFont font;
    font.SetName("DejaVu Sans");
    font.SetSize(points);
    font.Style = {fsBold};
    font.Color = clBlack;
    return font;
}

// The whole file for one font, written to memory (disk speed is not ours to measure).
void BM_WriteGdFont(benchmark::State &state) {
    const TFont font = dejaVuSansBold(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        WriteGdFont([&bytes](const void *, std::size_t n) { bytes += n; }, font);
    }
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_WriteGdFont)->Arg(10)->Arg(36)->Arg(72)->Unit(benchmark::kMillisecond);

// The same with every glyph rendered afresh, as the first conversion of a font in a process is.
void BM_WriteGdFontCold(benchmark::State &state) {
    const TFont font = dejaVuSansBold(int(state.range(0)));
    for (auto _ : state) {
        ForgetGlyphSets();
        WriteGdFont([](const void *, std::size_t) {}, font);
    }
}
BENCHMARK(BM_WriteGdFontCold)->Arg(10)->Arg(72)->Unit(benchmark::kMillisecond);

// The even cell beside the whole one: the same font, its characters centred and the wide ones
// narrowed; warm (glyphs rendered before) and cold.
void BM_WriteGdFontEven(benchmark::State &state) {
    const TFont font = dejaVuSansBold(int(state.range(0)));
    for (auto _ : state)
        WriteGdFont([](const void *, std::size_t) {}, font, {}, CellMode::Even);
}
BENCHMARK(BM_WriteGdFontEven)->Arg(10)->Arg(36)->Arg(72)->Unit(benchmark::kMillisecond);

void BM_WriteGdFontEvenCold(benchmark::State &state) {
    const TFont font = dejaVuSansBold(int(state.range(0)));
    for (auto _ : state) {
        ForgetGlyphSets();
        WriteGdFont([](const void *, std::size_t) {}, font, {}, CellMode::Even);
    }
}
BENCHMARK(BM_WriteGdFontEvenCold)->Arg(10)->Arg(72)->Unit(benchmark::kMillisecond);

// The whole file on disk, as the window writes it.
void BM_WriteGdFontFile(benchmark::State &state) {
    const TFont font = dejaVuSansBold(int(state.range(0)));
    const std::string path = "/tmp/glyphorn-bench.gdf";
    for (auto _ : state)
        WriteGdFontFile(path, font);
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteGdFontFile)->Arg(10)->Arg(72)->Unit(benchmark::kMillisecond);

// One full preview redraw with the window's design font at a given picture size.
void BM_RenderPreview(benchmark::State &state) {
    TFont font;
    font.SetHeight(-13);
    font.Style = {fsBold};
    const std::string chars = GdCharacterSet();
    for (auto _ : state) {
        TBitmap picture(int(state.range(0)), int(state.range(1)));
        RenderPreview(picture, font, chars);
    }
}
BENCHMARK(BM_RenderPreview)
    ->Args({471, 180})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// A preview redraw while scrolled to the last glyphs at a size where the whole picture is too
// large to hold (one column of 224 cells): only the 1920 x 1080 part in view is drawn.
void BM_RenderPreviewScrolled(benchmark::State &state) {
    const TFont font = dejaVuSansBold(int(state.range(0)));
    const std::string chars = GdCharacterSet();
    const CellSize cell = PreviewCell(font, chars, CellMode::Whole);
    const PreviewPlan plan = PlanPreview(cell, 224, 0, 1920, 1080);
    const PreviewOrigin origin{0, std::max(0, plan.Height - 1080)};
    for (auto _ : state) {
        TBitmap picture(1920, 1080);
        RenderPreview(picture, font, chars, CellMode::Whole, plan.Columns, origin);
    }
    state.counters["whole_height"] = double(plan.Height);
}
BENCHMARK(BM_RenderPreviewScrolled)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Drawing the sample line as GD does, from the glyphs of the file to be.
void BM_SampleLine(benchmark::State &state) {
    const TFont font = dejaVuSansBold(int(state.range(0)));
    const GdSampleText sample =
        EncodeSampleText(U"The quick brown fox jumps over the lazy dog 0123456789", "windows-1252");
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        WriteGdFont(
            [&bytes](const void *p, std::size_t n) {
                bytes.insert(bytes.end(), static_cast<const std::uint8_t *>(p),
                             static_cast<const std::uint8_t *>(p) + n);
            },
            font);
        const GdFont glyphs = ParseGdFont(bytes.data(), bytes.size(), "memory");
        TBitmap picture(1920, glyphs.Header.h);
        DrawSampleLine(picture, 0, glyphs, sample, clBlack);
    }
}
BENCHMARK(BM_SampleLine)->Arg(10)->Arg(72)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
