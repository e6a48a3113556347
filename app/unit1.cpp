#include "app/unit1.h"

#include "app/error_report.h"
#include "app/font_choice.h"
#include "app/form_layout.h"
#include "app/gd_font_view.h"
#include "app/generate_flow.h"
#include "app/palette_colors.h"
#include "app/preview_pane.h"
#include "app/status_line.h"
#include "app/tool_tips.h"
#include "app/toolkit_settings.h"
#include "app/window_placement.h"
#include "app/window_settings.h"
#include "glyphorn_version.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Design sizes, in pixels on a 96 pixels-per-inch screen whose window font is 13 pixels high:
// the window's inside is 471 wide, the window with its frame 479 x 256 at least, the preview
// 180 high at first and 56 at least, the rows 3 apart.
constexpr int kClientWidth = 471;
constexpr int kMinOuterWidth = 479, kMinOuterHeight = 256; // frame included
constexpr int kPreviewHeight = 180;
constexpr int kMinPreviewHeight = 56;
constexpr int kRowSpacing = 3;
constexpr int kDesignFontHeight = 13;

static_assert(kStoredZoom.max == TImage::kMaxZoom, "the stored zoom is the preview's");

const char kCaption[] = "Glyphorn " GLYPHORN_VERSION " - by the Glyphorn team";

} // namespace

TForm1::TForm1(const QString &appDir, QWidget *parent) : QWidget(parent) {
    usePaletteSystemColors(); // the preview draws clWindowText as this window shows text
    new ToolTipWrapper(this);
    KeepNoToolkitSettings(); // a portable copy leaves nothing of Qt's behind
    createControls();
    connectHandlers();
    FormCreate();
    if (!appDir.isEmpty())
        AppDir = QDir(appDir).absolutePath() + QLatin1Char('/');
    generate_->SetSaveFolder(FirstSaveFolder(AppDir));
}

TForm1::~TForm1() {
    RunGuarded([this] { FormDestroy(); });
}

QString TForm1::SaveFolder() const {
    return generate_->SaveFolder();
}

void TForm1::createControls() {
    setWindowTitle(QString::fromUtf8(kCaption));
    // The window font: 8 points, 11 pixels high, or as large as the desktop's font where a user has
    // made that larger to read it: the window's text is then as readable as every dialog's.
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(std::max(11, QFontInfo(QApplication::font()).pixelSize()));
    setFont(windowFont);
    scale_ = std::max(1.0, QFontMetrics(windowFont).height() / double(kDesignFontHeight));

    Button2 = new QPushButton(QStringLiteral("&Choose font"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Label1 = new QLabel(
        QStringLiteral("Preview (The font-color is not stored inside the GD-fontfile):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label2 = new StatusLine(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Button1 = new QPushButton(QStringLiteral("&Generate fontfile"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("&Reset all settings to default"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Return presses the focused button, as it does in a dialog.
    for (QPushButton *button : {Button1, Button2, Button3})
        button->setAutoDefault(true);

    FontDialog1 = std::make_unique<TFontDialog>();
    // Points are taken at 96 pixels per inch on every screen, as glyphorn-cli takes them, so the
    // window and the command line write the same file for the same size.
    FontDialog1->Font = DesignFont(96);
    SaveDialog1 = std::make_unique<TSaveDialog>();
    placement_ = new WindowPlacement(*this);
    const auto redraw = [this] { RunGuarded([this] { UpdatePreview(); }, this); };
    preview_ = new PreviewPane(*this, *Image1, *Label2, redraw);
    generate_ = new GenerateFlow(
        *this, *SaveDialog1, [this](bool generating) { setGenerating(generating); },
        [this] { return GenerateFlow::Choice{FontDialog1->Font, fontChoice_->Cell(), Codes()}; });
    gdFontView_ = new GdFontView(this, Label2, [this] {
        // Generating writes the chosen font, and the options change how it is drawn: both wait
        // until that font is shown again.
        Button1->setEnabled(!gdFontView_->IsOpen());
        fontChoice_->SetEnabled(!gdFontView_->IsOpen());
        UpdatePreview();
    });
    fontChoice_ = new FontChoice(*this, FontDialog1->Font, *gdFontView_, redraw);
    setAcceptDrops(true); // font files and .gdf files

    TimerResize = new QTimer(this);
    TimerResize->setObjectName(QStringLiteral("TimerResize"));
    TimerResize->setSingleShot(true);
    TimerResize->setInterval(100);
    // A coarse timer may fire up to 5% early; the redraw must wait the full interval.
    TimerResize->setTimerType(Qt::PreciseTimer);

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
}

int TForm1::scaled(int designPixels) const {
    return qRound(designPixels * scale_);
}

void TForm1::layoutControls() {
    auto *zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
    zoomLabel->setBuddy(preview_->ZoomBox());
    // The status line is shortened to its room, so it never widens the window.
    Label2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Image1->setMinimumSize(1, 1);
    const std::vector<FormRow> rows = {
        {{Button2}, false, true},
        {{fontChoice_->FileButton(), gdFontView_->OpenButton(), generate_->CommandButton(), nullptr,
          zoomLabel, preview_->ZoomBox(), preview_->GridBox()}},
        {fontChoice_->CodePageRow()},
        {fontChoice_->CellRow()},
        {fontChoice_->DrawingRow()},
        {{Label1}},
        {{Image1}, true, true},
        {{preview_->SampleEdit()}, false, true},
        {{Label2}, false, true},
        {{Button1}, false, true},
        {{Button3}, false, true},
    };
    QBoxLayout *layout = LayOutForm(*this, rows, scaled(kRowSpacing));
    const QSize least = LeastFormSize(*layout, *Image1, scaled(kMinPreviewHeight));
    placement_->SetOuterMinimum(QSize(scaled(kMinOuterWidth), scaled(kMinOuterHeight)),
                                least.expandedTo(QSize(scaled(kClientWidth), 0)));
    resize(minimumWidth(), LeastFormSize(*layout, *Image1, scaled(kPreviewHeight)).height());
}

void TForm1::FormCreate() {
    Chars = GdCharacterSet();
    AppDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    Activated = false;
    SaveOnExit = true;
}

QString TForm1::SettingsPath() const {
    return foreignSettingsFile_ ? QString() : SettingsPlaceFor(AppDir).path;
}

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    placement_->Shown();
    // Without a window manager the window is never activated, so the first showing counts as
    // the first activation.
    if (!Activated)
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { FormActivate(); }, this); });
}

void TForm1::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        placement_->Changed(true);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RunGuarded([this] { FormActivate(); }, this);
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placement_->Changed(event->spontaneous());
    RunGuarded([this] { FormResize(); }, this);
}

void TForm1::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    placement_->Changed(event->spontaneous());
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

WindowSettings TForm1::currentSettings() const {
    WindowSettings settings;
    settings.font = FontDialog1->Font;
    settings.cell = fontChoice_->Cell();
    settings.codes = fontChoice_->Codes();
    settings.zoom = preview_->Zoom();
    settings.zoomOut = preview_->ZoomOut();
    settings.grid = preview_->Grid();
    settings.sample = preview_->Sample();
    settings.saveFolder = generate_->SaveFolder();
    for (const auto &[bounds, kept] :
         {std::pair{placement_->StoredBounds(), &settings.bounds},
          std::pair{placement_->NormalBounds(), &settings.normalBounds}})
        *kept = StoredBounds{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
    settings.maximized = isMaximized();
    return settings;
}

void TForm1::LoadSettings() {
    const SettingsPlace place = SettingsPlaceFor(AppDir);
    if (place.path.isEmpty()) {
        // Said once, where the user looks anyway; the next font choice makes room again.
        fontChoice_->SetNote(place.whyNone);
        return;
    }
    const WindowSettings stored =
        LoadWindowSettings(place.path, currentSettings(), PreviewPane::DefaultSample());
    if (!stored.foreignFileNote.isEmpty()) {
        // Whatever is there stays as it is: nothing read from it, nothing saved over it, and a
        // reset does not delete it.
        foreignSettingsFile_ = true;
        fontChoice_->SetNote(stored.foreignFileNote);
        return;
    }
    FontDialog1->Font = stored.font;
    if (!stored.fontFileNote.isEmpty())
        fontChoice_->SetNote(stored.fontFileNote);
    fontChoice_->ShowOptions(stored.cell, stored.codes);
    preview_->ShowOptions(stored.zoom, stored.zoomOut, stored.grid, stored.sample);
    generate_->SetSaveFolder(stored.saveFolder);
    // Position and size are the outer bounds, kept on the screen that holds them.
    // A window closed maximized gets the bounds it had before, to go back to.
    const auto &bounds = stored.maximized.value_or(false) && stored.normalBounds
                             ? stored.normalBounds
                             : stored.bounds;
    if (bounds)
        placement_->Restore(*bounds);
    if (stored.maximized)
        placement_->RestoreMaximized(*stored.maximized);
}

void TForm1::SaveSettings() {
    const SettingsPlace place = SettingsPlaceFor(AppDir);
    if (place.path.isEmpty() || foreignSettingsFile_)
        return; // nowhere to keep them, as the window said at the start
    // The user's configuration folder may not exist yet.
    if (!place.besideProgram)
        QDir().mkpath(QFileInfo(place.path).absolutePath());
    SaveWindowSettings(place.path, currentSettings(), FirstSaveFolder(AppDir));
}

void TForm1::Button2Click() {
    if (FontDialog1->Execute(this)) {
        fontChoice_->SetNote(QString());
        gdFontView_->Close();
        UpdatePreview();
    }
}

void TForm1::Button1Click() {
    Chars = GdCharacterSet(Codes());
    generate_->Run(FontDialog1->Font, Chars, fontChoice_->Cell(), Codes());
}

void TForm1::setGenerating(bool generating) {
    Button1->setEnabled(!generating);
    Button2->setEnabled(!generating);
    gdFontView_->OpenButton()->setEnabled(!generating);
    fontChoice_->FileButton()->setEnabled(!generating);
    fontChoice_->SetEnabled(!generating && !gdFontView_->IsOpen());
}

void TForm1::closeEvent(QCloseEvent *event) {
    // The window stays until the file being written is complete, and then closes.
    if (generate_->HoldClose()) {
        Button3->setEnabled(false);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::Button3Click() {
    // One click on a wide button must not lose every choice: ask, with No the default.
    if (!AskYesNo(QStringLiteral("Reset all settings to their defaults and start the program "
                                 "again?"),
                  this))
        return;
    RemoveSettingsFile(SettingsPath());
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

void TForm1::UpdatePreview() {
    Chars = GdCharacterSet(Codes());
    preview_->Draw(FontDialog1->Font, Chars, fontChoice_->Cell(), Codes(), *gdFontView_,
                   fontChoice_->Note());
}
