#include "app/font_dialog.h"

#include "app/font_size_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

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

bool sameFace(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The writing system a face must cover to offer a charset's script: the Latin-based code pages
// need Latin letters.
const std::pair<TFontCharset, QFontDatabase::WritingSystem> kScriptSystems[] = {
    {ANSI_CHARSET, QFontDatabase::Latin},    {EASTEUROPE_CHARSET, QFontDatabase::Latin},
    {TURKISH_CHARSET, QFontDatabase::Latin}, {BALTIC_CHARSET, QFontDatabase::Latin},
    {OEM_CHARSET, QFontDatabase::Latin},     {RUSSIAN_CHARSET, QFontDatabase::Cyrillic},
    {GREEK_CHARSET, QFontDatabase::Greek},   {HEBREW_CHARSET, QFontDatabase::Hebrew},
    {ARABIC_CHARSET, QFontDatabase::Arabic}, {VIETNAMESE_CHARSET, QFontDatabase::Vietnamese},
    {THAI_CHARSET, QFontDatabase::Thai},     {SYMBOL_CHARSET, QFontDatabase::Symbol},
};

// The scripts a face offers: Western first, the Latin-based ones for a face with Latin letters,
// one for each other writing system it covers, and Default for every face.
std::vector<CharsetInfo> scriptsOf(const QString &family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    std::vector<CharsetInfo> scripts;
    for (const CharsetInfo &info : KnownCharsets()) {
        // The default set is the system's code page, which every face can be drawn in.
        if (info.charset == DEFAULT_CHARSET)
            scripts.push_back(info);
        for (const auto &[charset, system] : kScriptSystems)
            if (charset == info.charset && systems.contains(system))
                scripts.push_back(info);
    }
    if (scripts.front().charset == DEFAULT_CHARSET)
        scripts.insert(scripts.begin(), KnownCharsets().front());
    return scripts;
}

QFont toQFont(const TFont &font) {
    QFont q(QString::fromStdString(font.Name()));
    q.setPointSize(std::max(1, font.Size()));
    q.setBold(font.Style.Contains(fsBold));
    q.setItalic(font.Style.Contains(fsItalic));
    // The dialog lists real faces, not the name asked for, and without the style name it may
    // pick a face's oblique style for its regular one: start from what is really drawn.
    const QFontInfo drawn(q);
    q.setFamily(drawn.family());
    q.setStyleName(drawn.styleName());
    q.setUnderline(font.Style.Contains(fsUnderline));
    q.setStrikeOut(font.Style.Contains(fsStrikeOut));
    return q;
}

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

class FontChooser : public QDialog {
public:
    FontChooser(const TFont &font, QWidget *parent) : QDialog(parent) {
        setWindowTitle(QStringLiteral("Font"));
        setObjectName(QStringLiteral("FontDialog1"));
        fonts_ = new EmbeddedFontDialog(this);
        fonts_->setObjectName(QStringLiteral("fontChooser"));
        fonts_->setWindowFlags(Qt::Widget);
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        fonts_->setCurrentFont(toQFont(font));
        startFamily_ = lastFamily_ = fonts_->currentFont().family();
        lastStyle_ = fonts_->currentFont().styleName();
        startPoints_ = font.Size();

        // Every face can be drawn bold and italic: a face without such a style gets a synthetic
        // one, so the choice lives here and not only in the style list of the face.
        bold_ = new QCheckBox(QStringLiteral("&Bold"), this);
        bold_->setObjectName(QStringLiteral("boldCheck"));
        bold_->setChecked(font.Style.Contains(fsBold));
        italic_ = new QCheckBox(QStringLiteral("Ita&lic"), this);
        italic_->setObjectName(QStringLiteral("italicCheck"));
        italic_->setChecked(font.Style.Contains(fsItalic));
        auto *styleRow = new QHBoxLayout;
        styleRow->addWidget(bold_);
        styleRow->addWidget(italic_);
        styleRow->addStretch();

        colors_ = new QComboBox(this);
        colors_->setObjectName(QStringLiteral("colorCombo"));
        fillColors(font.Color);
        scripts_ = new QComboBox(this);
        scripts_->setObjectName(QStringLiteral("scriptCombo"));
        charset_ = font.Charset;
        fillScripts(fonts_->currentFont().family());

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // The hidden buttons of the embedded chooser must not keep OK from being the default.
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        auto *sizeNote = new QLabel(this);
        sizeNote->setObjectName(QStringLiteral("sizeNote"));
        new FontSizeField(*fonts_, *sizeNote, *buttons->button(QDialogButtonBox::Ok));
        auto *extras = new QFormLayout;
        extras->addRow(sizeNote);
        extras->addRow(QStringLiteral("Style:"), styleRow);
        extras->addRow(QStringLiteral("&Color:"), colors_);
        extras->addRow(QStringLiteral("Sc&ript:"), scripts_);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(fonts_);
        layout->addLayout(extras);
        layout->addWidget(buttons);

        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The embedded font chooser is a dialog of its own: Escape in it closes this one.
        connect(fonts_, &QDialog::rejected, this, &QDialog::reject);
        connect(fonts_, &QDialog::accepted, this, &QDialog::accept);
        connect(colors_, &QComboBox::activated, this, [this] { colorPicked_ = true; });
        connect(scripts_, &QComboBox::activated, this, [this] {
            scriptPicked_ = true;
            charset_ = static_cast<TFontCharset>(scripts_->currentData().toInt());
        });
        connect(fonts_, &QFontDialog::currentFontChanged, this, &FontChooser::fontChanged);
    }

    // Applies the confirmed choice to font: what the user left untouched stays as it was, the
    // face name included (the chooser shows the face really drawn, which may be a substitute).
    void applyTo(TFont &font) const {
        const QFont chosen = fonts_->currentFont();
        const bool faceChanged = !sameFace(chosen.family(), startFamily_);
        if (faceChanged)
            font.SetName(chosen.family().toStdString());
        // Points are whole, pixels too: keep the pixel height unless another size was chosen.
        if (qRound(chosen.pointSizeF()) != startPoints_)
            font.SetSize(qRound(chosen.pointSizeF()));
        TFontStyles style;
        style.Set(fsBold, bold_->isChecked());
        style.Set(fsItalic, italic_->isChecked());
        style.Set(fsUnderline, chosen.underline());
        style.Set(fsStrikeOut, chosen.strikeOut());
        font.Style = style;
        if (colorPicked_)
            font.Color = static_cast<TColor>(colors_->currentData().toInt());
        if (faceChanged || scriptPicked_)
            font.Charset = static_cast<TFontCharset>(scripts_->currentData().toInt());
    }

private:
    void fillColors(TColor current) {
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

    // Follows the chooser: a style picked from the face's style list sets the check boxes (a
    // weight above normal counts as bold); another face keeps them, and offers its scripts.
    void fontChanged(const QFont &f) {
        if (f.family() == lastFamily_ && f.styleName() != lastStyle_) {
            bold_->setChecked(f.weight() > QFont::Normal);
            italic_->setChecked(f.style() != QFont::StyleNormal);
        }
        if (f.family() != lastFamily_)
            fillScripts(f.family());
        lastFamily_ = f.family();
        lastStyle_ = f.styleName();
    }

    void fillScripts(const QString &family) {
        scripts_->clear();
        int selected = 0;
        for (const CharsetInfo &info : scriptsOf(family)) {
            if (info.charset == charset_)
                selected = scripts_->count();
            scripts_->addItem(QString::fromLatin1(info.script), int(info.charset));
        }
        scripts_->setCurrentIndex(selected);
    }

    QFontDialog *fonts_;
    QCheckBox *bold_;
    QCheckBox *italic_;
    QComboBox *colors_;
    QComboBox *scripts_;
    TFontCharset charset_;
    bool colorPicked_ = false;
    bool scriptPicked_ = false;
    QString startFamily_; // the face the chooser showed first
    int startPoints_ = 0;
    QString lastFamily_;
    QString lastStyle_;
};

} // namespace

bool TFontDialog::Execute(QWidget *parent) {
    FontChooser chooser(Font, parent);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    chooser.applyTo(Font);
    return true;
}
