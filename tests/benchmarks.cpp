// Speed of the font-file conversion and of one preview redraw, on system fonts.
#include "gd_font_file.h"
#include "glyph_set.h"
#include "preview.h"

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
