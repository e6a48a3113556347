#include "app/preview_pane.h"

#include "app/drawn_face.h"
#include "app/grouped_number.h"
#include "app/status_line.h"
#include "app/zoom_field.h"
#include "gdfont/gd_font_c_source.h"
#include "graphics/charset.h"
#include "graphics/face_coverage.h"
#include "graphics/font_face.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

// The text the sample line starts with.
const char kDefaultSample[] = "The quick brown fox jumps over the lazy dog 0123456789";

// The tip of the sample box while there is nothing to report; showSampleNote replaces it with a
// note and puts it back when the note is gone.
const char kSampleTip[] =
    "Sample text, drawn under the glyphs as GD's imagestring() draws it with the file";

// The largest preview picture drawn whole, in pixels (64 MiB); a larger one is drawn around the
// part in view.
constexpr std::int64_t kLargestWholePreview = 16 * 1024 * 1024;
// The largest font file whose glyphs draw the sample line, in bytes.
constexpr std::int64_t kLargestSampleFont = 64 * 1024 * 1024;

} // namespace

PreviewPane::PreviewPane(QWidget &window, TImage &image, StatusLine &statusLine,
                         std::function<void()> redraw)
    : QObject(&window), window_(window), image_(image), status_(statusLine),
      redraw_(std::move(redraw)) {
    zoom_ = new ZoomField(&window);
    zoom_->setObjectName(QStringLiteral("SpinZoom"));
    zoom_->setToolTip(QStringLiteral(
        "Zoom: each pixel of the file as a square from 1x on; 1/2x, 1/4x and Fit shrink the "
        "picture to see the whole font (Ctrl+wheel, Ctrl++, Ctrl+-)"));
    grid_ = new QCheckBox(QStringLiteral("Grid"), &window);
    grid_->setObjectName(QStringLiteral("CheckGrid"));
    grid_->setChecked(true);
    grid_->setEnabled(false);
    grid_->setToolTip(QStringLiteral("Lines between the pixels and the cells, from 4x on"));

    sample_ = new QLineEdit(DefaultSample(), &window);
    sample_->setObjectName(QStringLiteral("EditSample"));
    // A settings value holds 2047 bytes: 500 characters fit whatever their UTF-8 length.
    sample_->setMaxLength(500);
    sample_->setToolTip(QString::fromUtf8(kSampleTip));
    connectControls();
}

QString PreviewPane::DefaultSample() {
    return QString::fromUtf8(kDefaultSample);
}

void PreviewPane::connectControls() {
    connect(zoom_, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int zoom) { setZoom(zoom); });
    connect(grid_, &QCheckBox::toggled, this, [this](bool on) { image_.SetGrid(on); });
    connect(&image_, &TImage::viewMoved, this, [this] { viewMoved(); });
    connect(&image_, &TImage::pointerMoved, this, [this](QPoint at) { describeGlyphAt(at); });
    connect(&image_, &TImage::pointerLeft, this, [this] { status_.ShowAside(QString()); });
    connect(&image_, &TImage::zoomStepRequested, this,
            [this](int step) { zoom_->setValue(zoom_->value() + step); });
    const auto shortcut = [this](const QKeySequence &keys, int step) {
        connect(new QShortcut(keys, &window_), &QShortcut::activated, this,
                [this, step] { zoom_->setValue(step == 0 ? 1 : zoom_->value() + step); });
    };
    shortcut(QKeySequence::ZoomIn, 1);
    shortcut(QKeySequence(QStringLiteral("Ctrl+=")), 1);
    shortcut(QKeySequence::ZoomOut, -1);
    shortcut(QKeySequence(QStringLiteral("Ctrl+0")), 0);
    connect(sample_, &QLineEdit::textChanged, this, [this] { redraw_(); });
}

int PreviewPane::Zoom() const {
    return std::max(1, zoom_->value());
}

QString PreviewPane::ZoomOut() const {
    return zoom_->value() < 1 ? zoom_->text() : QString();
}

bool PreviewPane::Grid() const {
    return grid_->isChecked();
}

QString PreviewPane::Sample() const {
    return sample_->text();
}

void PreviewPane::ShowOptions(int zoom, const QString &zoomOut, bool grid, const QString &sample) {
    const QSignalBlocker blockers[] = {QSignalBlocker(zoom_), QSignalBlocker(grid_),
                                       QSignalBlocker(sample_)};
    zoom_->setValue(zoom);
    // A zoom below 1x, kept by its name, stands for the zoom.
    for (int value = ZoomField::kFit; value < 1 && !zoomOut.isEmpty(); ++value)
        if (zoomOut.compare(ZoomField::Text(value), Qt::CaseInsensitive) == 0)
            zoom_->setValue(value);
    grid_->setChecked(grid);
    grid_->setEnabled(zoom_->value() >= TImage::kGridZoom);
    showZoom(zoom_->value());
    image_.horizontalScrollBar()->setValue(0); // a window opens on the first glyphs
    image_.verticalScrollBar()->setValue(0);
    image_.SetGrid(grid);
    sample_->setText(sample);
}

void PreviewPane::showZoom(int value) {
    // Fit's factor depends on what is shown: Draw sets it.
    if (value >= 1)
        image_.SetZoom(value);
    else if (value != ZoomField::kFit)
        image_.SetShrink(ZoomField::ShrinkOf(value));
}

void PreviewPane::setZoom(int zoom) {
    ZoomKeep keep;
    keep.anchor = image_.ZoomAnchor();
    keep.grid = shown_;
    const QPointF at = image_.PictureAt(keep.anchor);
    keep.glyph = shown_.GlyphAt(at);
    if (keep.glyph >= 0)
        keep.within = at - QPointF(shown_.CellOf(keep.glyph).topLeft());
    grid_->setEnabled(zoom >= TImage::kGridZoom);
    showZoom(zoom);
    // Kept for the drawing at this zoom only, once the image has scrolled for it (which may
    // itself draw a part of a large picture).
    keep_ = keep;
    redraw_();
    keep_.reset();
}

void PreviewPane::keepGlyphInView(const GdFont *glyphs) {
    if (!keep_)
        return;
    const ZoomKeep keep = *keep_;
    keep_.reset();
    // From 1x up the glyphs keep their places, and the image kept the pixel under the anchor; a
    // shrink lays them out for the room it has, so the glyph is found in its new place.
    const bool moved = keep.grid.Plan.Columns != shown_.Plan.Columns ||
                       keep.grid.Plan.RowsTop != shown_.Plan.RowsTop ||
                       !(keep.grid.Cell == shown_.Cell);
    if (moved && keep.glyph >= 0 && keep.glyph < shown_.Count)
        image_.ScrollTo(QPointF(shown_.CellOf(keep.glyph).topLeft()) + keep.within, keep.anchor);
    // Scrolling may have drawn another part of a large picture: what is held now is looked at.
    const DrawnPart held{image_.Picture(), image_.PictureOrigin(), shownPaper_};
    if (hasInk(held, image_.InView()))
        return;
    // An empty grid tells nothing: the ink of the glyph under the anchor nearest to it comes
    // under it, or where that glyph has none (the space, a code the face leaves empty, the paper
    // past the last glyph), the nearest ink of any glyph.
    const QPointF at = image_.PictureAt(keep.anchor);
    std::optional<QPoint> ink;
    if (keep.glyph >= 0)
        ink = nearestGlyphInk(shown_, at, glyphs, held, shown_.GlyphAt(at));
    if (!ink)
        ink = nearestGlyphInk(shown_, at, glyphs, held);
    if (ink)
        image_.ScrollTo(QPointF(*ink) + QPointF(0.5, 0.5), keep.anchor);
}

void PreviewPane::showStatus(const TFont &font, const CellSize &cell, const GdCodeRange &codes,
                             const QString &fontFileNote) {
    const FaceInUse face = FaceDrawnFor(font);
    static const QStringList plainStyles = {QStringLiteral("Regular"), QStringLiteral("Book"),
                                            QStringLiteral("Normal"), QStringLiteral("Roman")};
    QString text = face.family;
    if (!face.style.isEmpty() && !plainStyles.contains(face.style, Qt::CaseInsensitive))
        text += QLatin1Char(' ') + face.style;
    // The design face exists on Windows only: elsewhere its stand-in is what a user expects, and
    // only a substitute for a face the user asked for is a warning.
    const bool expected =
        face.substituted && EqualsIgnoringAsciiCase(font.Name(), DesignFont().Name());
    if (expected)
        text = QStringLiteral("%1 (for %2, a Windows font)")
                   .arg(text, QString::fromStdString(font.Name()));
    else if (face.substituted)
        text = QStringLiteral("Substitute: %1 (for %2)")
                   .arg(text, QString::fromStdString(font.Name()));
    const QString file = QFile::decodeName(QByteArray::fromStdString(font.FontFile));
    if (!file.isEmpty())
        text += QStringLiteral(" from %1").arg(QFileInfo(file).fileName());
    QString figures = QStringLiteral(", %1 px, cell %2 x %3")
                          .arg(font.PixelSize())
                          .arg(cell.Width)
                          .arg(cell.Height);
    if (!(codes == GdCodeRange{}))
        figures += QStringLiteral(", codes %1-%2").arg(codes.First).arg(codes.Last);
    figures += QStringLiteral(", %1 bytes").arg(GroupedNumber(GdFontFileSize(cell, codes)));
    const std::string hinting = HintingText(font);
    if (!hinting.empty())
        figures += QStringLiteral(", ") + QString::fromStdString(hinting);
    // A face with almost none of the page's characters would give a file of missing-glyph boxes.
    const FaceCoverage coverage = CoverageOf(font);
    const bool fewGlyphs = TooFewGlyphs(coverage);
    QString before;
    if (!fontFileNote.isEmpty())
        before = fontFileNote + QStringLiteral("; ");
    if (fewGlyphs)
        before += QString::fromStdString(CoverageText(font, coverage)) + QStringLiteral("; ");
    if (!before.isEmpty())
        before[0] = before[0].toUpper();
    // A substitute is shown in red: the file will not hold the face the user asked for.
    const bool warn = (face.substituted && !expected) || !fontFileNote.isEmpty() || fewGlyphs;
    status_.Show(before, text, figures, warn, QDir::toNativeSeparators(file));
}

// The reason for a missing line wins over the list of missing characters, but only when there is
// text to draw. Otherwise both tips are set anew, which also removes a note from an earlier draw.
void PreviewPane::showSampleNote(const TFont &font, const GdSampleText &sample) {
    // A sample line left out says why, where the user looks for it.
    if (!sampleLeftOut_.isEmpty() && !sample.Bytes.empty()) {
        sample_->setToolTip(sampleLeftOut_);
        image_.setToolTip(sampleLeftOut_);
        return;
    }
    QString note;
    if (!sample.Missing.empty()) {
        // The code is padded to four hexadecimal digits: 0xE9 gives U+00E9, and 0x1F600 keeps its
        // five. Removing duplicates afterwards names a character once however often the sample
        // repeats it.
        QStringList named;
        for (const char32_t c : sample.Missing)
            named << QStringLiteral("\"%1\" (U+%2)")
                         .arg(QString::fromUcs4(&c, 1), QString::number(static_cast<uint>(c), 16)
                                                            .toUpper()
                                                            .rightJustified(4, QLatin1Char('0')));
        named.removeDuplicates();
        const std::string page = font.EffectiveCodePage();
        note =
            QStringLiteral("Not in %1, framed in the sample: %2")
                .arg(page.empty() ? QStringLiteral("the symbol set") : QString::fromStdString(page),
                     named.join(QStringLiteral(", ")));
    }
    sample_->setToolTip(note.isEmpty() ? QString::fromUtf8(kSampleTip) : note);
    image_.setToolTip(note);
}

// The size is checked before the kept glyphs are touched, so they survive a visit to a huge font.
// The pointer returned leads into sampleGlyphs_ and holds only until a later call renders again.
const GdFont *PreviewPane::sampleGlyphs(const TFont &font, const CellChoice &choice,
                                        const GdCodeRange &codes, const CellSize &cell) {
    // GD's glyphs of a huge font would take gigabytes: the sample is left out there.
    const std::int64_t bytes = GdFontFileSize(cell, codes);
    if (bytes > kLargestSampleFont) {
        sampleLeftOut_ =
            QStringLiteral("No sample line: the file would be %1 bytes, and the sample is drawn "
                           "from files up to 64 MiB (%2 bytes)")
                .arg(GroupedNumber(bytes), GroupedNumber(kLargestSampleFont));
        return nullptr;
    }
    if (!sampleGlyphs_ || sampleFont_ != font || sampleCell_.Mode != choice.Mode ||
        sampleCell_.Width != choice.Width || !(sampleCodes_ == codes)) {
        // The old glyphs go and the new key is stored before rendering; if that throws, no glyphs
        // of the previous font remain under the new key.
        sampleGlyphs_.reset();
        sampleFont_ = font;
        sampleCell_ = choice;
        sampleCodes_ = codes;
        sampleError_.clear();
        try {
            sampleGlyphs_ = renderGdFont(font, std::string(), choice, {}, codes);
        } catch (const std::exception &e) {
            // No cell GD could load: no sample either.
            sampleError_ = QStringLiteral("No sample line: ") + QString::fromLocal8Bit(e.what());
        }
    }
    // Draw has cleared the reason, so it is copied again on each call; after a successful render
    // it is empty.
    sampleLeftOut_ = sampleError_;
    return sampleGlyphs_ ? &*sampleGlyphs_ : nullptr;
}

void PreviewPane::Draw(const TFont &font, const std::string &chars, const CellChoice &mode,
                       const GdCodeRange &codes, const GdFontView &view,
                       const QString &fontFileNote) {
    try {
        draw(font, chars, mode, codes, view, fontFileNote);
        lastError_.clear();
    } catch (const std::exception &e) {
        // The same font failing the same way on the next redraw (the first resize, the zoom) is
        // not reported again: once is enough until a picture could be drawn.
        if (lastError_ == e.what() && lastFailed_ == font)
            return;
        lastError_ = e.what();
        lastFailed_ = font;
        throw;
    }
}

void PreviewPane::draw(const TFont &font, const std::string &chars, const CellChoice &mode,
                       const GdCodeRange &codes, const GdFontView &view,
                       const QString &fontFileNote) {
    // The glyphs GD will draw the sample with: the file shown, or the one the font gives.
    const GdFont *drawn = nullptr;
    sampleLeftOut_.clear();
    CellSize cell;
    int count = 0;
    if (view.IsOpen()) {
        drawn = &view.Shown();
        cell = {drawn->Header.w, drawn->Header.h};
        count = std::max(0, drawn->Header.nchars);
    } else {
        cell = PreviewCell(font, chars, mode);
        count = static_cast<int>(chars.size());
        drawn = sampleGlyphs(font, mode, codes, cell);
    }
    const GdSampleText sample =
        EncodeSampleText(sample_->text().toStdU32String(), font.EffectiveCodePage());
    const int sampleLength = drawn ? static_cast<int>(sample.Bytes.size()) : 0;

    // The glyphs are laid out for the room at 1x, so a zoom only enlarges the picture and the
    // pixel under the pointer can stay there; a shrunk picture is laid out for the room it has
    // shrunk, so more of it is seen. The room shrinks by the scroll bars the content needs,
    // which may change the columns.
    const double shrink = shrinkFor(cell, count, sampleLength);
    QSize room = image_.RoomFor(0, 0, shrink);
    PreviewPlan plan = PlanPreview(cell, count, sampleLength, room.width(), room.height());
    for (int pass = 0; pass < 3; ++pass) {
        const QSize needed = image_.RoomFor(plan.Width, plan.Height, shrink);
        if (needed == room)
            break;
        room = needed;
        plan = PlanPreview(cell, count, sampleLength, room.width(), room.height());
    }

    // A picture too large to hold is drawn around the part in view, and again when that moves.
    const QRect whole(0, 0, plan.Width, plan.Height);
    QRect part = whole;
    if (std::int64_t{plan.Width} * plan.Height > kLargestWholePreview) {
        const QRect shown = image_.Visible();
        part = shown.adjusted(-shown.width(), -shown.height(), shown.width(), shown.height())
                   .intersected(whole);
    }
    const PreviewOrigin origin{part.x(), part.y()};
    // The glyph rows start under the sample line.
    const PreviewOrigin rowsOrigin{part.x(), part.y() - plan.RowsTop};
    TBitmap work(part.width(), part.height());
    if (view.IsOpen())
        view.Draw(work, font.Color, plan.Columns, rowsOrigin); // the file itself
    else
        showStatus(font, RenderPreview(work, font, chars, mode, plan.Columns, rowsOrigin), codes,
                   fontFileNote);
    if (drawn && sampleLength > 0)
        DrawSampleLine(work, plan.SampleTop, *drawn, sample, font.Color, origin);
    showSampleNote(font, sample);
    image_.SetCells(cell.Width, cell.Height, plan.RowsTop, plan.RowsHeight);
    shown_ = GlyphGrid{plan, cell, count};
    shownFirst_ = view.IsOpen() ? view.Shown().Header.offset : codes.First;
    shownPage_ = font.EffectiveCodePage();
    shownPaper_ = TBitmap::NativePixel(ColorToRGB(PreviewBackground(font.Color)));
    if (work.Width() == 0 || work.Height() == 0) {
        image_.SetPicture(QImage());
        keep_.reset();
        return;
    }
    const QImage picture(reinterpret_cast<const uchar *>(work.ScanLine(0)), work.Width(),
                         work.Height(), work.BytesPerLine(), QImage::Format_RGB32);
    image_.SetPicture(picture.copy(), part.topLeft(), whole.size());
    keepGlyphInView(drawn);
}

// Both rectangles are in pixels of the whole picture. The view is cut to the picture first, since
// it may be larger. With a part 2400 wide from x = 200, a view 800 wide may scroll right to x =
// 1800, ending at 2600; one pixel more asks for a redraw.
void PreviewPane::viewMoved() {
    const QRect drawn(image_.PictureOrigin(), image_.Picture().size());
    const QRect needed = image_.Visible().intersected(QRect(QPoint(), image_.WholeSize()));
    if (!drawn.contains(needed))
        redraw_();
}

void PreviewPane::describeGlyphAt(QPoint at) {
    const int index = shown_.GlyphAt(at);
    if (index < 0) {
        status_.ShowAside(QString());
        return;
    }
    const int code = shownFirst_ + index;
    const QString hex = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    QString text = QStringLiteral("Code %1 = 0x%2, \"\\x%2\" in a PHP string").arg(code).arg(hex);
    char32_t c = 0xFFFD;
    try {
        if (code >= 0 && code < 256)
            c = DecodeTableOf(shownPage_)[code];
    } catch (const std::invalid_argument &) {
        // A symbol font's codes stand for no characters of a code page.
    }
    const QString number = QStringLiteral("U+%1").arg(
        QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    if (c == 0xFFFD)
        text += QStringLiteral(": no character in %1")
                    .arg(shownPage_.empty() ? QStringLiteral("the symbol set")
                                            : QString::fromStdString(shownPage_));
    else if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        text += QStringLiteral(": control character %1").arg(number);
    else
        text += QStringLiteral(": %1 %2").arg(QString::fromUcs4(&c, 1), number);
    status_.ShowAside(text);
}

double PreviewPane::shrinkFor(const CellSize &cell, int count, int sampleLength) {
    const int value = zoom_->value();
    if (value >= 1)
        return 1;
    // A shrunk picture is drawn whole: no smaller than holds at most the largest one drawn so.
    const QSize view = image_.RoomFor(0, 0, 1);
    const double least =
        std::min(1.0, std::sqrt(double(view.width()) * view.height() / kLargestWholePreview));
    double shrink = ZoomField::ShrinkOf(value);
    if (value == ZoomField::kFit)
        shrink = FitPreview(cell, count, sampleLength, view.width(), view.height(), least);
    shrink = std::max(shrink, least);
    if (shrink != image_.Shrink())
        image_.SetShrink(shrink);
    return shrink;
}
