#include "app/font_chooser.h"

#include "app/face_styles.h"
#include "app/font_scripts.h"
#include "app/font_size_field.h"
#include "graphics/charset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct NamedColor {
    TColor color;
    const char *name;
};

// The sixteen colours of the colour list, in the classic order.
const NamedColor kColors[] = {
    {clBlack, "Black"},   {clMaroon, "Maroon"},   {clGreen, "Green"}, {clOlive, "Olive"},
    {clNavy, "Navy"},     {clPurple, "Purple"},   {clTeal, "Teal"},   {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},         {clLime, "Lime"},   {clYellow, "Yellow"},
    {clBlue, "Blue"},     {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},   {clWhite, "White"},
};

QIcon swatch(TColor color) {
    QPixmap pixmap(16, 12);
    const TColor rgb = ColorToRGB(color);
    pixmap.fill(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    QPainter(&pixmap).drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// The size of the dialog's sample, in pixels.
constexpr int kSampleWidth = 360;
constexpr int kSampleHeight = 64;
// The rows each list of faces, styles and sizes shows at least.
constexpr int kListRows = 8;

// The font chooser embedded in the dialog: Return in any of its fields is left to the dialog
// around it, whose OK button takes it, instead of being swallowed by a dialog without buttons.
class EmbeddedFontDialog : public QFontDialog {
public:
    using QFontDialog::QFontDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->ignore();
        else
            QFontDialog::keyPressEvent(event);
    }
};

} // namespace

FontChooser::FontChooser(const TFont &font, QWidget *parent)
    : QDialog(parent), start_(font), charset_(font.Charset) {
    setWindowTitle(QStringLiteral("Font"));
    setSizeGripEnabled(true); // in its corner
    setObjectName(QStringLiteral("FontDialog1"));
    createChooser(font);
    createExtras(font);
    auto *sizeNote = new QLabel(this);
    sizeNote->setObjectName(QStringLiteral("sizeNote"));
    new FontSizeField(*fonts_, *sizeNote, *buttons_->button(QDialogButtonBox::Ok));
    layOut(sizeNote);
    connectControls();
    drawSample();
}

void FontChooser::createChooser(const TFont &font) {
    fonts_ = new EmbeddedFontDialog(this);
    fonts_->setObjectName(QStringLiteral("fontChooser"));
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setCurrentFont(chooserFont(font));
    startFamily_ = lastFamily_ = fonts_->currentFont().family();
    startStyle_ = lastStyle_ = shownStyle();
    startPoints_ = font.Size();
    // The chooser's own sample draws with the platform's text engine and knows nothing of the
    // boxes and the script below: the sample under them shows the face as it is drawn.
    if (auto *sample = fonts_->findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit")))
        if (QWidget *group = sample->parentWidget(); group && group != fonts_)
            group->hide();
    writingSystems_ = fonts_->findChild<QComboBox *>();
    // The embedded chooser is no window: its own resize grip would sit in the middle of this one.
    fonts_->setSizeGripEnabled(false);
    // Lists of a few rows make the faces hard to pick: each shows at least kListRows.
    for (QListView *list : fonts_->findChildren<QListView *>())
        list->setMinimumHeight(
            kListRows * std::max(list->fontMetrics().height() + 2, list->sizeHintForRow(0)) +
            2 * list->frameWidth());
}

void FontChooser::createExtras(const TFont &font) {
    // Every face can be drawn bold and italic: a face without such a style gets a synthetic one,
    // so the choice lives here and not only in the style list of the face.
    bold_ = new QCheckBox(QStringLiteral("&Bold"), this);
    bold_->setObjectName(QStringLiteral("boldCheck"));
    bold_->setChecked(font.Style.Contains(fsBold));
    italic_ = new QCheckBox(QStringLiteral("Ita&lic"), this);
    italic_->setObjectName(QStringLiteral("italicCheck"));
    italic_->setChecked(font.Style.Contains(fsItalic));
    colors_ = new QComboBox(this);
    colors_->setObjectName(QStringLiteral("colorCombo"));
    fillColors(font.Color);
    scripts_ = new QComboBox(this);
    scripts_->setObjectName(QStringLiteral("scriptCombo"));
    fillScripts(fonts_->currentFont().family());
    pixels_ = new QLabel(this);
    pixels_->setObjectName(QStringLiteral("pixelSize"));
    sample_ = new QLabel(this);
    sample_->setObjectName(QStringLiteral("drawnSample"));
    sample_->setMinimumSize(kSampleWidth + 4, kSampleHeight + 4);
    sample_->setFrameShape(QFrame::StyledPanel);
    sample_->setAlignment(Qt::AlignCenter);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The hidden buttons of the embedded chooser must not keep OK from being the default.
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
}

void FontChooser::layOut(QLabel *sizeNote) {
    auto *styleRow = new QHBoxLayout;
    styleRow->addWidget(bold_);
    styleRow->addWidget(italic_);
    styleRow->addStretch();
    auto *extras = new QFormLayout;
    extras->addRow(sizeNote);
    extras->addRow(QStringLiteral("Pixels:"), pixels_);
    extras->addRow(QStringLiteral("Style:"), styleRow);
    extras->addRow(QStringLiteral("&Color:"), colors_);
    extras->addRow(QStringLiteral("Sc&ript:"), scripts_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(extras);
    layout->addWidget(sample_);
    layout->addWidget(buttons_);
}

void FontChooser::connectControls() {
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The embedded font chooser is a dialog of its own: Escape in it closes this one.
    connect(fonts_, &QDialog::rejected, this, &QDialog::reject);
    connect(fonts_, &QDialog::accepted, this, &QDialog::accept);
    connect(colors_, &QComboBox::activated, this, [this] {
        touched_.color = true;
        drawSample();
    });
    connect(scripts_, &QComboBox::activated, this, [this] {
        touched_.script = true;
        charset_ = static_cast<TFontCharset>(scripts_->currentData().toInt());
        drawSample();
    });
    if (writingSystems_)
        connect(writingSystems_, &QComboBox::activated, this, &FontChooser::writingSystemPicked);
    connect(fonts_, &QFontDialog::currentFontChanged, this, &FontChooser::fontChanged);
    // A box clicked moves the style list to the family's style that is bold and italic as the
    // boxes say and otherwise the same ("Condensed" with Bold is "Condensed Bold"); where the
    // family has none, the box adds a synthetic style to the face shown.
    for (QCheckBox *box : {bold_, italic_})
        connect(box, &QCheckBox::clicked, this, [this] {
            moveStyleToBoxes(shownStyle());
            drawSample();
        });
}

void FontChooser::applyTo(TFont &font) const {
    const QFont chosen = fonts_->currentFont();
    const bool stylePicked = touched_.style == StyleChange::Picked;
    // Where the chooser shows a substitute, its styles are not the font's: the boxes alone
    // count, unless a style is picked from its list, which picks that face.
    const bool ownStyles = sameFace(startFamily_, QString::fromStdString(start_.Name()));
    const bool faceChanged =
        !sameFace(chosen.family(), startFamily_) || (!ownStyles && stylePicked);
    if (faceChanged) {
        font.SetName(chosen.family().toStdString());
        // Another face is an installed one; the same face keeps its file.
        font.FontFile.clear();
        font.FaceIndex = 0;
    }
    // Points are whole, pixels too: keep the pixel height unless another size was chosen.
    if (qRound(chosen.pointSizeF()) != startPoints_)
        font.SetSize(qRound(chosen.pointSizeF()));
    TFontStyles style;
    style.Set(fsBold, bold_->isChecked());
    style.Set(fsItalic, italic_->isChecked());
    style.Set(fsUnderline, chosen.underline());
    style.Set(fsStrikeOut, chosen.strikeOut());
    font.Style = style;
    if (touched_.color)
        font.Color = static_cast<TColor>(colors_->currentData().toInt());
    if (faceChanged || touched_.script)
        font.Charset = static_cast<TFontCharset>(scripts_->currentData().toInt());
    // The style list counts where the user picked a style, or a box moved it to the family's
    // matching style; a font file's face changes only for a style picked, as the boxes add to
    // that face what it lacks.
    const bool styleChosen =
        stylePicked || (touched_.style == StyleChange::MovedByBox && font.FontFile.empty());
    if (styleChosen && (ownStyles || faceChanged) && shownStyle() != startStyle_)
        applyStyle(font, shownStyle());
    else if (faceChanged)
        font.StyleName.clear();
    else if (!font.FontFile.empty() && !stylePicked && boxesChanged())
        chooseFileFace(font);
}

QString FontChooser::shownStyle() const {
    const QFont f = fonts_->currentFont();
    return f.styleName().isEmpty() ? QFontInfo(f).styleName() : f.styleName();
}

bool FontChooser::boxesChanged() const {
    return bold_->isChecked() != start_.Style.Contains(fsBold) ||
           italic_->isChecked() != start_.Style.Contains(fsItalic);
}

TFont FontChooser::pending() const {
    TFont font = start_;
    applyTo(font);
    // The sample shows the script picked, as the face changing to it would too.
    font.Charset = static_cast<TFontCharset>(scripts_->currentData().toInt());
    return font;
}

void FontChooser::drawSample() {
    try {
        const TFont font = pending();
        pixels_->setText(QStringLiteral("%1 pt = %2 px, at %3 pixels per inch as glyphorn-cli "
                                        "--size")
                             .arg(font.Size())
                             .arg(font.PixelSize())
                             .arg(font.PixelsPerInch));
        sample_->setPixmap(
            QPixmap::fromImage(drawnSample(font, QSize(kSampleWidth, kSampleHeight))));
    } catch (const std::exception &e) {
        sample_->setPixmap(QPixmap());
        sample_->setText(QString::fromLocal8Bit(e.what()));
    }
}

void FontChooser::fillColors(TColor current) {
    const TColor rgb = ColorToRGB(current);
    int selected = -1;
    for (const NamedColor &c : kColors) {
        if (c.color == rgb && selected < 0)
            selected = colors_->count();
        colors_->addItem(swatch(c.color), QString::fromLatin1(c.name), c.color);
    }
    if (selected < 0) {
        selected = colors_->count();
        colors_->addItem(swatch(current), QStringLiteral("Custom"), current);
    }
    colors_->setCurrentIndex(selected);
}

void FontChooser::fillScripts(const QString &family) {
    scripts_->clear();
    int selected = 0;
    for (const CharsetInfo &info : scriptsOf(family)) {
        if (info.charset == charset_)
            selected = scripts_->count();
        scripts_->addItem(QString::fromLatin1(info.script), int(info.charset));
    }
    scripts_->setCurrentIndex(selected);
}

void FontChooser::fontChanged(const QFont &f) {
    const QString style = shownStyle();
    if (f.family() != lastFamily_) {
        // Another family shows the style the boxes say, as near to the last one as it has, not
        // whichever style the chooser lists first (DejaVu Sans lists Oblique first).
        const QString previous = lastStyle_;
        touched_.style = StyleChange::None;
        lastFamily_ = f.family();
        lastStyle_ = style;
        fillScripts(f.family());
        moveStyleToBoxes(previous);
    } else if (style != lastStyle_) {
        bold_->setChecked(styleIsBold(f.family(), style));
        italic_->setChecked(styleIsItalic(f.family(), style));
        touched_.style = StyleChange::Picked;
        lastStyle_ = style;
    }
    drawSample();
}

void FontChooser::moveStyleToBoxes(const QString &near) {
    const QFont current = fonts_->currentFont();
    const QString sibling =
        siblingStyle(current.family(), near, bold_->isChecked(), italic_->isChecked());
    if (sibling.isEmpty() || sibling == shownStyle())
        return;
    QFont moved = current;
    moved.setStyleName(sibling);
    {
        // The move is the box's doing, not a pick: fontChanged must not take it for one.
        const QSignalBlocker quiet(fonts_);
        fonts_->setCurrentFont(moved);
    }
    lastStyle_ = shownStyle();
    if (touched_.style != StyleChange::Picked)
        touched_.style = StyleChange::MovedByBox;
}

void FontChooser::writingSystemPicked(int index) {
    const std::optional<TFontCharset> script =
        scriptForWritingSystem(static_cast<QFontDatabase::WritingSystem>(index), charset_);
    if (!script)
        return; // no 8-bit code page writes it
    charset_ = *script;
    touched_.script = true;
    fillScripts(fonts_->currentFont().family());
    drawSample();
}
