#include "unit1.h"

#include "error_report.h"
#include "gd_font_file.h"
#include "palette_colors.h"
#include "preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Design sizes, in pixels on a 96 pixels-per-inch screen whose window font is 13 pixels high.
constexpr int kClientWidth = 471;
constexpr int kClientHeight = 285;
constexpr int kMinClientWidth = 471;  // an outer minimum of 479 less the frame
constexpr int kMinClientHeight = 229; // an outer minimum of 256 less frame and title
constexpr int kDesignFontHeight = 13;

const char kCaption[] = "Glyphorn 1.1 - by the Glyphorn team";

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

    Button2 = new QPushButton(QStringLiteral("Choose font"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Label1 = new QLabel(
        QStringLiteral("Preview (The font-color is not stored inside the GD-fontfile):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Button1 = new QPushButton(QStringLiteral("Generate fontfile"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("Reset all settings to default"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, Button3);

    FontDialog1 = std::make_unique<TFontDialog>();
    FontDialog1->Font = DesignFont(screenDpi()); // not scaled with the window
    SaveDialog1 = std::make_unique<TSaveDialog>();

    TimerResize = new QTimer(this);
    TimerResize->setSingleShot(true);
    TimerResize->setInterval(100);
    // A coarse timer may fire up to 5% early; the redraw must wait the full interval.
    TimerResize->setTimerType(Qt::PreciseTimer);

    setMinimumSize(scaled(kMinClientWidth), scaled(kMinClientHeight));
    resize(scaled(kClientWidth), scaled(kClientHeight));
    layoutControls();
    Button2->setFocus();

    Launch = [](const QString &program, const QString &workingDir) {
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
    Label1->setGeometry(0, scaled(32), w, scaled(13));
    Image1->setGeometry(0, scaled(48), w, h - scaled(48) - scaled(57));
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
    return AppDir + QStringLiteral("settings.ini");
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
    RunGuarded([this] { FormResize(); }, this);
}

void TForm1::FormActivate() {
    if (Activated)
        return;
    Activated = true;
    LoadSettings();
    UpdatePreview();
}

void TForm1::FormDestroy() {
    if (SaveOnExit)
        SaveSettings();
}

void TForm1::Button2Click() {
    if (FontDialog1->Execute(this))
        UpdatePreview();
}

void TForm1::Button1Click() {
    SaveDialog1->FileName =
        QString::fromStdString(FontDialog1->Font.Name()) + QStringLiteral(".gdf");
    if (!SaveDialog1->Execute(this))
        return;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    struct Reenable {
        TForm1 *form;
        ~Reenable() {
            form->Button1->setEnabled(true);
            form->Button2->setEnabled(true);
        }
    } reenable{this};

    const std::string fileName =
        EnsureGdfExtension(QFile::encodeName(SaveDialog1->FileName).toStdString());
    WriteGdFontFile(fileName, FontDialog1->Font, [] { QCoreApplication::processEvents(); });
    ShowMessage(QStringLiteral("Fontfile generated!"), this);
}

void TForm1::Button3Click() {
    QFile::remove(SettingsPath());
    SaveOnExit = false;
    close();
    Launch(QCoreApplication::applicationFilePath(), AppDir);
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
    TBitmap work(Image1->width(), Image1->height());
    RenderPreview(work, FontDialog1->Font, Chars);
    if (work.Width() == 0 || work.Height() == 0) {
        Image1->SetPicture(QImage());
        return;
    }
    const QImage view(reinterpret_cast<const uchar *>(work.ScanLine(0)), work.Width(),
                      work.Height(), work.BytesPerLine(), QImage::Format_RGB32);
    Image1->SetPicture(view.copy());
}
