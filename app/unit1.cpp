#include "unit1.h"

#include "drawn_face.h"
#include "error_report.h"
#include "folder_access.h"
#include "gd_font_c_source.h"
#include "gd_font_file.h"
#include "glyphorn_version.h"
#include "palette_colors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Design sizes, in pixels on a 96 pixels-per-inch screen whose window font is 13 pixels high.
constexpr int kClientWidth = 471;
// 285, and under the preview a sample line of 22 and a status line of 16, above it a tool row
// of 24.
constexpr int kClientHeight = 347;
constexpr int kStatusHeight = 16;
constexpr int kSampleHeight = 22;
constexpr int kToolRowHeight = 24;
constexpr int kMinClientWidth = 471;  // an outer minimum of 479 less the frame
constexpr int kMinClientHeight = 229; // an outer minimum of 256 less frame and title
constexpr int kDesignFontHeight = 13;

// Files above this size, in bytes, are written only when the user confirms: PHP's
// imageloadfont() reads the whole file into memory, and 128 MiB is a common memory limit there.
constexpr std::int64_t kLargeFileBytes = 128 * 1024 * 1024;

// The largest preview picture drawn whole, in pixels (64 MiB); a larger one is drawn around the
// part in view.
constexpr std::int64_t kLargestWholePreview = 16 * 1024 * 1024;
// The largest font file whose glyphs draw the sample line, in bytes.
constexpr std::int64_t kLargestSampleFont = 64 * 1024 * 1024;

const char kCaption[] = "Glyphorn " GLYPHORN_VERSION " - by the Glyphorn team";

// Returns n with its digits grouped in the user's locale ("89,392" in English).
QString groupedNumber(qint64 n) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

int screenDpi() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

TForm1::TForm1(const QString &appDir, QWidget *parent) : QWidget(parent) {
    usePaletteSystemColors(); // the preview draws clWindowText as this window shows text
    createControls();
    connectHandlers();
    FormCreate();
    if (!appDir.isEmpty())
        AppDir = QDir(appDir).absolutePath() + QLatin1Char('/');
    // Font files go next to a portable copy; an installed one offers the home folder.
    saveFolder_ = FolderIsWritable(AppDir) ? QDir(AppDir).absolutePath() : QDir::homePath();
}

TForm1::~TForm1() {
    RunGuarded([this] { FormDestroy(); });
}

void TForm1::createControls() {
    setWindowTitle(QString::fromUtf8(kCaption));
    // The window font: 8 points, 11 pixels high.
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    scale_ = std::max(1.0, QFontMetrics(windowFont).height() / double(kDesignFontHeight));

    Button2 = new QPushButton(QStringLiteral("&Choose font"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Label1 = new QLabel(
        QStringLiteral("Preview (The font-color is not stored inside the GD-fontfile):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Button1 = new QPushButton(QStringLiteral("&Generate fontfile"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("&Reset all settings to default"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, Button3);
    // Return presses the focused button, as it does in a dialog.
    for (QPushButton *button : {Button1, Button2, Button3})
        button->setAutoDefault(true);

    FontDialog1 = std::make_unique<TFontDialog>();
    FontDialog1->Font = DesignFont(screenDpi()); // not scaled with the window
    SaveDialog1 = std::make_unique<TSaveDialog>();
    createToolControls();
    gdFontView_ = new GdFontView(this, Label2, [this] {
        // Generating writes the chosen font, so it waits until that font is shown again.
        Button1->setEnabled(!gdFontView_->IsOpen());
        UpdatePreview();
    });
    setAcceptDrops(true); // font files and .gdf files
    QWidget *const order[] = {Button2,
                              SpinZoom,
                              CheckGrid,
                              gdFontView_->OpenButton(),
                              ButtonOpenFontFile,
                              ComboEncoding,
                              CheckSmooth,
                              ComboCell,
                              Image1,
                              EditSample,
                              Button1,
                              Button3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    frameWatch_.setInterval(20);
    connect(&frameWatch_, &QTimer::timeout, this, [this] { keepRestoredBounds(); });

    TimerResize = new QTimer(this);
    TimerResize->setObjectName(QStringLiteral("TimerResize"));
    TimerResize->setSingleShot(true);
    TimerResize->setInterval(100);
    // A coarse timer may fire up to 5% early; the redraw must wait the full interval.
    TimerResize->setTimerType(Qt::PreciseTimer);

    setMinimumSize(scaled(kMinClientWidth), scaled(kMinClientHeight));
    resize(scaled(kClientWidth), scaled(kClientHeight));
    layoutControls();
    Button2->setFocus();

    launch_ = [](const QString &program, const QString &workingDir) {
        QProcess::startDetached(program, {}, workingDir);
    };
}

void TForm1::connectHandlers() {
    connect(Button1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Button1Click(); }, this); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Button2Click(); }, this); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Button3Click(); }, this); });
    connect(TimerResize, &QTimer::timeout, this,
            [this] { RunGuarded([this] { TimerResizeTimer(); }, this); });
    connectToolControls();
}

int TForm1::scaled(int designPixels) const {
    return qRound(designPixels * scale_);
}

void TForm1::layoutControls() {
    const int w = width(), h = height();
    // Buttons are anchored left and right, one pixel short of the right edge as designed.
    Button2->setGeometry(0, scaled(2), w - scaled(1), scaled(25));
    // Beside the label, from the right: "Open GD font...", the grid and the zoom.
    const int openLeft = w - scaled(101);
    gdFontView_->OpenButton()->setGeometry(openLeft, scaled(29), scaled(100), scaled(18));
    const int gridWidth = CheckGrid->sizeHint().width();
    const int gridLeft = openLeft - scaled(6) - gridWidth;
    CheckGrid->setGeometry(gridLeft, scaled(30), gridWidth, scaled(16));
    const int zoomWidth = std::max(scaled(40), SpinZoom->sizeHint().width());
    SpinZoom->setGeometry(gridLeft - scaled(4) - zoomWidth, scaled(29), zoomWidth, scaled(18));
    Label1->setGeometry(0, scaled(32), std::min(w, SpinZoom->x() - scaled(2)), scaled(13));
    toolRow_->setGeometry(0, scaled(49), w - scaled(1), scaled(kToolRowHeight) - scaled(2));
    const int imageTop = scaled(48) + scaled(kToolRowHeight);
    const int under = scaled(57) + scaled(kStatusHeight) + scaled(kSampleHeight);
    Image1->setGeometry(0, imageTop, w, std::max(0, h - imageTop - under));
    EditSample->setGeometry(0, h - under + scaled(2), w - scaled(1),
                            scaled(kSampleHeight) - scaled(2));
    Label2->setGeometry(0, h - scaled(57) - scaled(kStatusHeight) + scaled(1), w, scaled(13));
    Button1->setGeometry(0, h - scaled(53), w - scaled(1), scaled(25));
    Button3->setGeometry(0, h - scaled(25), w - scaled(1), scaled(25));
}

const TFont &TForm1::Font() const {
    return FontDialog1->Font;
}

void TForm1::SetFont(const TFont &font) {
    FontDialog1->Font = font;
}

void TForm1::SetLauncher(Launcher launch) {
    launch_ = std::move(launch);
}

void TForm1::FormCreate() {
    Chars = GdCharacterSet();
    AppDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    Activated = false;
    SaveOnExit = true;
}

bool TForm1::settingsBesideProgram() const {
    // A portable copy keeps its file next to it; an installed copy, in a folder its user cannot
    // write, keeps it in the user's configuration folder.
    const QFileInfo beside(AppDir + QStringLiteral("settings.ini"));
    return beside.exists() || beside.isSymLink() || FolderIsWritable(AppDir);
}

QString TForm1::SettingsPath() const {
    if (settingsBesideProgram())
        return AppDir + QStringLiteral("settings.ini");
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/settings.ini");
}

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (const QScreen *screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Without a window manager the window is never activated, so the first showing counts as
    // the first activation.
    if (!Activated)
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { FormActivate(); }, this); });
}

void TForm1::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RunGuarded([this] { FormActivate(); }, this);
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutControls();
    keepRestoredBounds();
    RunGuarded([this] { FormResize(); }, this);
}

void TForm1::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    keepRestoredBounds();
}

void TForm1::FormActivate() {
    if (Activated)
        return;
    Activated = true;
    LoadSettings();
    UpdatePreview();
    if (!openAtStart_.isEmpty())
        openDropped(std::exchange(openAtStart_, QString()));
}

void TForm1::FormDestroy() {
    if (SaveOnExit)
        SaveSettings();
}

bool TForm1::closeQuietly() {
    bool saved = true;
    try {
        FormActivate();
        FormDestroy();
    } catch (const std::exception &e) {
        ReportQuietly(e.what());
        saved = false;
    }
    SaveOnExit = false; // saved, or failed once already
    close();
    return saved;
}

void TForm1::Button2Click() {
    const std::string face = FontDialog1->Font.Name();
    if (FontDialog1->Execute(this)) {
        // Another face is an installed one; the same face keeps its file.
        TFont &font = FontDialog1->Font;
        if (QString::fromStdString(font.Name())
                .compare(QString::fromStdString(face), Qt::CaseInsensitive) != 0) {
            font.FontFile.clear();
            font.FaceIndex = 0;
        }
        fontFileNote_.clear();
        gdFontView_->Close();
        UpdatePreview();
    }
}

void TForm1::Button1Click() {
    QString fileName;
    if (fontIsWorthWriting() && askFileName(fileName))
        writeFontFile(fileName);
}

bool TForm1::fontIsWorthWriting() {
    const TFont &font = FontDialog1->Font;
    const CellSize cell = PreviewCell(font, Chars, Cell());
    if (cell.Width <= 0 || cell.Height <= 0) {
        ShowErrorReport(QStringLiteral("\"%1\" at %2 pixels has a glyph cell of %3 x %4 pixels: GD "
                                       "cannot load a font file without pixels. Choose a larger "
                                       "size")
                            .arg(QString::fromStdString(font.Name()))
                            .arg(font.PixelSize())
                            .arg(cell.Width)
                            .arg(cell.Height),
                        this);
        return false;
    }
    // The file stores set pixels where the drawing is not pure white.
    if (ColorToRGB(font.Color) == clWhite &&
        !AskYesNo(QStringLiteral("The colour is white: every glyph will be empty. Write anyway?"),
                  this))
        return false;
    // A cell too large for GD at all is refused by the writer, naming the file.
    const std::int64_t bytes = GdFontFileSize(cell);
    return bytes <= kLargeFileBytes || bytes - 16 > kGdMaxDataBytes ||
           AskYesNo(QStringLiteral("The file will be %1 bytes, more than 128 MiB: PHP's "
                                   "imageloadfont() reads it whole into memory, where 128 MiB is a "
                                   "common limit. Write anyway?")
                        .arg(groupedNumber(bytes)),
                    this);
}

bool TForm1::askFileName(QString &fileName) {
    SaveDialog1->FileName =
        QString::fromStdString(FontDialog1->Font.Name()) + QStringLiteral(".gdf");
    SaveDialog1->InitialDir = saveFolder_;
    if (!SaveDialog1->Execute(this))
        return false;
    // Asked about the name really written, extension included; C source keeps the name given.
    fileName = SaveDialog1->CSource
                   ? SaveDialog1->FileName
                   : QFile::decodeName(QByteArray::fromStdString(EnsureGdfExtension(
                         QFile::encodeName(SaveDialog1->FileName).toStdString())));
    if (QFileInfo::exists(fileName) &&
        !AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                      .arg(QDir::toNativeSeparators(fileName)),
                  this))
        return false;
    saveFolder_ = QFileInfo(fileName).absolutePath();
    return true;
}

void TForm1::writeFontFile(const QString &fileName) {
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    generating_ = true;
    gdFontView_->OpenButton()->setEnabled(false);
    toolRow_->setEnabled(false); // the font and the cell stay as they are until the file is done
    struct Reenable {
        TForm1 *form;
        ~Reenable() {
            form->generating_ = false;
            form->Button1->setEnabled(true);
            form->Button2->setEnabled(true);
            form->gdFontView_->OpenButton()->setEnabled(true);
            form->toolRow_->setEnabled(true);
            // A close asked for while the file was written happens now, after any report.
            if (form->closeRequested_)
                QTimer::singleShot(0, form, &QWidget::close);
        }
    } reenable{this};

    const std::string name = QFile::encodeName(fileName).toStdString();
    const auto afterEachGlyph = [] { QCoreApplication::processEvents(); };
    const TFont &font = FontDialog1->Font;
    QString written;
    if (SaveDialog1->CSource) {
        const GdFont gd = renderGdFont(font, name, Cell(), afterEachGlyph);
        writeGdFontCFiles(name, gd, gdFontCNameOfPath(name), describeFont(font));
        written = QStringLiteral("%1 and %2: cell %3 x %4 pixels")
                      .arg(QDir::toNativeSeparators(fileName),
                           QDir::toNativeSeparators(QFile::decodeName(
                               QByteArray::fromStdString(gdFontCHeaderPath(name)))))
                      .arg(gd.Header.w)
                      .arg(gd.Header.h);
    } else {
        const CellSize cell = WriteGdFontFile(name, font, afterEachGlyph, Cell());
        written = QStringLiteral("%1: cell %2 x %3 pixels, %4 bytes")
                      .arg(QDir::toNativeSeparators(fileName))
                      .arg(cell.Width)
                      .arg(cell.Height)
                      .arg(groupedNumber(GdFontFileSize(cell)));
    }
    if (closeRequested_)
        return; // nobody waits for the message any more
    ShowMessage(QStringLiteral("Fontfile generated!\n") + written, this);
}

void TForm1::closeEvent(QCloseEvent *event) {
    // The window stays until the file being written is complete, and then closes.
    if (generating_) {
        closeRequested_ = true;
        Button3->setEnabled(false);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::Button3Click() {
    QFile::remove(SettingsPath());
    SaveOnExit = false;
    close();
    launch_(QCoreApplication::applicationFilePath(), AppDir);
}

void TForm1::FormResize() {
    if (!TimerResize->isActive())
        TimerResize->start();
}

void TForm1::TimerResizeTimer() {
    TimerResize->stop();
    UpdatePreview();
}

void TForm1::showStatus(const CellSize &cell) {
    const TFont &font = FontDialog1->Font;
    const FaceInUse face = FaceDrawnFor(font);
    static const QStringList plainStyles = {QStringLiteral("Regular"), QStringLiteral("Book"),
                                            QStringLiteral("Normal"), QStringLiteral("Roman")};
    QString text = face.family;
    if (!face.style.isEmpty() && !plainStyles.contains(face.style, Qt::CaseInsensitive))
        text += QLatin1Char(' ') + face.style;
    if (face.substituted)
        text = QStringLiteral("Substitute: %1 (for %2)")
                   .arg(text, QString::fromStdString(font.Name()));
    const QString file = QFile::decodeName(QByteArray::fromStdString(font.FontFile));
    if (!file.isEmpty())
        text += QStringLiteral(" from %1").arg(QFileInfo(file).fileName());
    text += QStringLiteral(", %1 px, cell %2 x %3, %4 bytes")
                .arg(font.PixelSize())
                .arg(cell.Width)
                .arg(cell.Height)
                .arg(groupedNumber(GdFontFileSize(cell)));
    if (!fontFileNote_.isEmpty())
        text = fontFileNote_ + QStringLiteral("; ") + text;
    Label2->setText(text);
    Label2->setToolTip(file.isEmpty() ? QString() : QDir::toNativeSeparators(file));
    // A substitute is shown in red: the file will not hold the face the user asked for.
    const bool warn = face.substituted || !fontFileNote_.isEmpty();
    Label2->setStyleSheet(warn ? QStringLiteral("color: #b00000") : QString());
}

void TForm1::showSampleNote(const GdSampleText &sample) {
    QString note;
    if (!sample.Missing.empty()) {
        QStringList named;
        for (const char32_t c : sample.Missing)
            named << QStringLiteral("\"%1\" (U+%2)")
                         .arg(QString::fromUcs4(&c, 1), QString::number(static_cast<uint>(c), 16)
                                                            .toUpper()
                                                            .rightJustified(4, QLatin1Char('0')));
        named.removeDuplicates();
        const std::string page = FontDialog1->Font.EffectiveCodePage();
        note =
            QStringLiteral("Not in %1, framed in the sample: %2")
                .arg(page.empty() ? QStringLiteral("the symbol set") : QString::fromStdString(page),
                     named.join(QStringLiteral(", ")));
    }
    EditSample->setToolTip(note.isEmpty() ? QStringLiteral("Sample text, drawn under the glyphs "
                                                           "as GD's imagestring() draws it with "
                                                           "the file")
                                          : note);
    Image1->setToolTip(note);
}

const GdFont *TForm1::sampleGlyphs(const TFont &font, CellMode mode, const CellSize &cell) {
    // GD's glyphs of a huge font would take gigabytes: the sample is left out there.
    if (GdFontFileSize(cell) > kLargestSampleFont)
        return nullptr;
    if (!sampleGlyphs_ || sampleFont_ != font || sampleMode_ != mode) {
        sampleGlyphs_.reset();
        sampleFont_ = font;
        sampleMode_ = mode;
        try {
            sampleGlyphs_ = renderGdFont(font, std::string(), mode);
        } catch (const std::exception &) {
            // No cell GD could load: no sample either.
        }
    }
    return sampleGlyphs_ ? &*sampleGlyphs_ : nullptr;
}

void TForm1::UpdatePreview() {
    const TFont &font = FontDialog1->Font;
    const CellMode mode = Cell();
    // The glyphs GD will draw the sample with: the file shown, or the one the font gives.
    const GdFont *drawn = nullptr;
    CellSize cell;
    int count = 0;
    if (gdFontView_->IsOpen()) {
        drawn = &gdFontView_->Shown();
        cell = {drawn->Header.w, drawn->Header.h};
        count = std::max(0, drawn->Header.nchars);
    } else {
        cell = PreviewCell(font, Chars, mode);
        count = static_cast<int>(Chars.size());
        drawn = sampleGlyphs(font, mode, cell);
    }
    const GdSampleText sample =
        EncodeSampleText(EditSample->text().toStdU32String(), font.EffectiveCodePage());
    const int sampleLength = drawn ? static_cast<int>(sample.Bytes.size()) : 0;

    // The room shrinks by the scroll bars the content needs, which may change the columns.
    QSize room = Image1->RoomFor(0, 0);
    PreviewPlan plan = PlanPreview(cell, count, sampleLength, room.width(), room.height());
    for (int pass = 0; pass < 3; ++pass) {
        const QSize needed = Image1->RoomFor(plan.Width, plan.Height);
        if (needed == room)
            break;
        room = needed;
        plan = PlanPreview(cell, count, sampleLength, room.width(), room.height());
    }

    // A picture too large to hold is drawn around the part in view, and again when that moves.
    const QRect whole(0, 0, plan.Width, plan.Height);
    QRect part = whole;
    if (std::int64_t{plan.Width} * plan.Height > kLargestWholePreview) {
        const QRect view = Image1->Visible();
        part = view.adjusted(-view.width(), -view.height(), view.width(), view.height())
                   .intersected(whole);
    }
    const PreviewOrigin origin{part.x(), part.y()};
    TBitmap work(part.width(), part.height());
    if (gdFontView_->IsOpen())
        gdFontView_->Draw(work, font.Color, plan.Columns, origin); // the file itself
    else
        showStatus(RenderPreview(work, font, Chars, mode, plan.Columns, origin));
    if (drawn && sampleLength > 0)
        DrawSampleLine(work, plan.SampleTop, *drawn, sample, font.Color, origin);
    showSampleNote(sample);
    Image1->SetCells(cell.Width, cell.Height, plan.RowsHeight);
    if (work.Width() == 0 || work.Height() == 0) {
        Image1->SetPicture(QImage());
        return;
    }
    const QImage view(reinterpret_cast<const uchar *>(work.ScanLine(0)), work.Width(),
                      work.Height(), work.BytesPerLine(), QImage::Format_RGB32);
    Image1->SetPicture(view.copy(), part.topLeft(), whole.size());
}

void TForm1::previewMoved() {
    const QRect drawn(Image1->PictureOrigin(), Image1->Picture().size());
    const QRect needed = Image1->Visible().intersected(QRect(QPoint(), Image1->WholeSize()));
    if (!drawn.contains(needed))
        RunGuarded([this] { UpdatePreview(); }, this);
}

void CloseForSignal(TForm1 *window) {
    const bool saved = !window || window->closeQuietly();
    // Unlike quit(), exit() also ends the loop of a dialog or message box.
    QCoreApplication::exit(saved ? 0 : 1);
}
