#include "app/unit1.h"

#include "app/error_report.h"
#include "app/font_choice.h"
#include "app/gd_font_view.h"
#include "app/generate_flow.h"
#include "app/palette_colors.h"
#include "app/preview_pane.h"
#include "app/status_line.h"
#include "app/window_placement.h"
#include "app/window_settings.h"
#include "glyphorn_version.h"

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
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <stdexcept>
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

static_assert(kStoredZoom.max == TImage::kMaxZoom, "the stored zoom is the preview's");

const char kCaption[] = "Glyphorn " GLYPHORN_VERSION " - by the Glyphorn team";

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
    generate_->SetSaveFolder(FirstSaveFolder(AppDir));
}

TForm1::~TForm1() {
    RunGuarded([this] { FormDestroy(); });
}

const TFont &TForm1::Font() const {
    return FontDialog1->Font;
}

void TForm1::SetFont(const TFont &font) {
    FontDialog1->Font = font;
}

QString TForm1::SaveFolder() const {
    return generate_->SaveFolder();
}

void TForm1::SetLauncher(Launcher launch) {
    launch_ = std::move(launch);
}

QString TForm1::DefaultSample() {
    return PreviewPane::DefaultSample();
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
    Label2 = new StatusLine(this);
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
    placement_ = new WindowPlacement(*this);
    const auto redraw = [this] { RunGuarded([this] { UpdatePreview(); }, this); };
    preview_ = new PreviewPane(*this, *Image1, *Label2, redraw);
    generate_ = new GenerateFlow(*this, *SaveDialog1,
                                 [this](bool generating) { setGenerating(generating); });
    gdFontView_ = new GdFontView(this, Label2, [this] {
        // Generating writes the chosen font, so it waits until that font is shown again.
        Button1->setEnabled(!gdFontView_->IsOpen());
        UpdatePreview();
    });
    fontChoice_ = new FontChoice(*this, FontDialog1->Font, *gdFontView_, redraw);
    setAcceptDrops(true); // font files and .gdf files
    const QList<QWidget *> order =
        QList<QWidget *>{Button2, preview_->ZoomBox(), preview_->GridBox(),
                         gdFontView_->OpenButton()} +
        fontChoice_->Controls() +
        QList<QWidget *>{Image1, preview_->SampleEdit(), Button1, Button3};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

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
    QCheckBox *grid = preview_->GridBox();
    const int gridWidth = grid->sizeHint().width();
    const int gridLeft = openLeft - scaled(6) - gridWidth;
    grid->setGeometry(gridLeft, scaled(30), gridWidth, scaled(16));
    QSpinBox *zoom = preview_->ZoomBox();
    const int zoomWidth = std::max(scaled(40), zoom->sizeHint().width());
    zoom->setGeometry(gridLeft - scaled(4) - zoomWidth, scaled(29), zoomWidth, scaled(18));
    Label1->setGeometry(0, scaled(32), std::min(w, zoom->x() - scaled(2)), scaled(13));
    fontChoice_->Row()->setGeometry(0, scaled(49), w - scaled(1),
                                    scaled(kToolRowHeight) - scaled(2));
    const int imageTop = scaled(48) + scaled(kToolRowHeight);
    const int under = scaled(57) + scaled(kStatusHeight) + scaled(kSampleHeight);
    Image1->setGeometry(0, imageTop, w, std::max(0, h - imageTop - under));
    preview_->SampleEdit()->setGeometry(0, h - under + scaled(2), w - scaled(1),
                                        scaled(kSampleHeight) - scaled(2));
    Label2->setGeometry(0, h - scaled(57) - scaled(kStatusHeight) + scaled(1), w, scaled(13));
    Button1->setGeometry(0, h - scaled(53), w - scaled(1), scaled(25));
    Button3->setGeometry(0, h - scaled(25), w - scaled(1), scaled(25));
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
    layoutControls();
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
    settings.grid = preview_->Grid();
    settings.sample = preview_->Sample();
    settings.saveFolder = generate_->SaveFolder();
    const QRect bounds = placement_->StoredBounds();
    settings.bounds = StoredBounds{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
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
        LoadWindowSettings(place.path, currentSettings(), DefaultSample());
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
    preview_->ShowOptions(stored.zoom, stored.grid, stored.sample);
    generate_->SetSaveFolder(stored.saveFolder);
    // Position and size are the outer bounds, kept on the screen that holds them.
    if (stored.bounds)
        placement_->Restore(stored.bounds->left, stored.bounds->top, stored.bounds->width,
                            stored.bounds->height);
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
    fontChoice_->Row()->setEnabled(!generating);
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
    // Without a settings file (no home folder) there is nothing to delete: the program starts
    // again with its defaults all the same.
    const QString path = SettingsPath();
    QFile file(path);
    if (!path.isEmpty() && (file.exists() || QFileInfo(path).isSymLink()) && !file.remove())
        throw std::runtime_error(QStringLiteral("Cannot delete \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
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

void CloseForSignal(TForm1 *window) {
    const bool saved = !window || window->closeQuietly();
    // Unlike quit(), exit() also ends the loop of a dialog or message box.
    QCoreApplication::exit(saved ? 0 : 1);
}
