#include "app/font_dialog.h"

#include "app/font_size_field.h"
#include "gdfont/preview.h"
#include "graphics/canvas.h"
#include "graphics/charset.h"
#include "graphics/font_face.h"
#include "graphics/graphics_error.h"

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
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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
// need Latin letters. Picking a writing system in the chooser picks the first script listed for
// it.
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

// Returns the style the chooser starts on: the font's style name, the style of the face of its
// font file, or the style of the face really drawn for its name.
QString startStyle(const TFont &font, const QFont &q) {
    if (!font.StyleName.empty())
        return QString::fromStdString(font.StyleName);
    if (!font.FontFile.empty()) {
        try {
            return QString::fromStdString(DrawnFace(font).Style);
        } catch (const GraphicsError &) {
            // A file gone since it was opened: the face drawn for the name shows.
        }
    }
    return QFontInfo(q).styleName();
}

QFont toQFont(const TFont &font) {
    QFont q(QString::fromStdString(font.Name()));
    q.setPointSize(std::max(1, font.Size()));
    q.setBold(font.Style.Contains(fsBold));
    q.setItalic(font.Style.Contains(fsItalic));
    // The dialog lists real faces, not the name asked for, and without the style name it may
    // pick a face's oblique style for its regular one: start from what is really drawn.
    q.setStyleName(startStyle(font, q));
    q.setFamily(QFontInfo(q).family());
    q.setUnderline(font.Style.Contains(fsUnderline));
    q.setStrikeOut(font.Style.Contains(fsStrikeOut));
    return q;
}

// Returns the weight of style, a style of family, and whether it slants (italic or oblique).
int styleWeight(const QString &family, const QString &style) {
    return QFontDatabase::font(family, style, 12).weight();
}
bool styleIsItalic(const QString &family, const QString &style) {
    return QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
}

// Returns true when style, a style of family, counts as bold: semi-bold or heavier, as the drawing
// services count a face's own weight, so that a Medium style is drawn as itself and not
// emboldened on top.
bool styleIsBold(const QString &family, const QString &style) {
    return styleWeight(family, style) >= QFont::DemiBold;
}

// Returns the words of style that are not about weight or slant ("Condensed" of "Condensed Bold
// Oblique"), lower case: styles with the same rest differ only in boldness and slant.
QStringList styleRest(const QString &style) {
    static const QStringList plain = {QStringLiteral("bold"),    QStringLiteral("italic"),
                                      QStringLiteral("oblique"), QStringLiteral("regular"),
                                      QStringLiteral("book"),    QStringLiteral("normal"),
                                      QStringLiteral("roman")};
    QStringList rest;
    for (const QString &word : style.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!plain.contains(word))
            rest << word;
    return rest;
}

// Returns the style of family that is bold and italic as asked and otherwise nearest to style:
// the same width and other words first, then a plain style, then the weight nearest to regular
// or bold. An empty string when the family has no style that is bold and italic as asked.
QString siblingStyle(const QString &family, const QString &style, bool bold, bool italic) {
    const QStringList rest = styleRest(style);
    QString best;
    int bestScore = 0;
    for (const QString &candidate : QFontDatabase::styles(family)) {
        if (styleIsBold(family, candidate) != bold || styleIsItalic(family, candidate) != italic)
            continue;
        const QStringList words = styleRest(candidate);
        const int score =
            (words == rest     ? 0
             : words.isEmpty() ? 1000
                               : 2000) +
            std::abs(styleWeight(family, candidate) - (bold ? QFont::Bold : QFont::Normal));
        if (best.isEmpty() || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// The size of the dialog's sample, in pixels.
constexpr int kSampleWidth = 360;
constexpr int kSampleHeight = 64;

// Returns the bytes that stand for text's characters in font's code page (a symbol font's bytes
// are its own codes), leaving out those the page lacks.
std::string sampleBytes(const QString &text, const TFont &font) {
    const std::string page = font.EffectiveCodePage();
    const ByteDecodeTable &decode = DecodeTableOf(page);
    std::string bytes;
    for (const char32_t c : text.toStdU32String()) {
        for (int byte = 32; byte < 256; ++byte)
            if (decode[byte] == c) {
                bytes += static_cast<char>(byte);
                break;
            }
    }
    return bytes;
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
    FontChooser(const TFont &font, QWidget *parent) : QDialog(parent), start_(font) {
        setWindowTitle(QStringLiteral("Font"));
        setObjectName(QStringLiteral("FontDialog1"));
        fonts_ = new EmbeddedFontDialog(this);
        fonts_->setObjectName(QStringLiteral("fontChooser"));
        fonts_->setWindowFlags(Qt::Widget);
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        fonts_->setCurrentFont(toQFont(font));
        startFamily_ = lastFamily_ = fonts_->currentFont().family();
        startStyle_ = lastStyle_ = shownStyle();
        startPoints_ = font.Size();
        // The chooser's own sample draws with the platform's text engine and knows nothing of
        // the boxes and the script below: the sample under them shows the face as it is drawn.
        if (auto *sample =
                fonts_->findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit")))
            if (QWidget *group = sample->parentWidget(); group && group != fonts_)
                group->hide();
        writingSystems_ = fonts_->findChild<QComboBox *>();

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
        sample_ = new QLabel(this);
        sample_->setObjectName(QStringLiteral("drawnSample"));
        sample_->setMinimumSize(kSampleWidth + 4, kSampleHeight + 4);
        sample_->setFrameShape(QFrame::StyledPanel);
        sample_->setAlignment(Qt::AlignCenter);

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
        layout->addWidget(sample_);
        layout->addWidget(buttons);

        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The embedded font chooser is a dialog of its own: Escape in it closes this one.
        connect(fonts_, &QDialog::rejected, this, &QDialog::reject);
        connect(fonts_, &QDialog::accepted, this, &QDialog::accept);
        connect(colors_, &QComboBox::activated, this, [this] {
            colorPicked_ = true;
            drawSample();
        });
        connect(scripts_, &QComboBox::activated, this, [this] {
            scriptPicked_ = true;
            charset_ = static_cast<TFontCharset>(scripts_->currentData().toInt());
            drawSample();
        });
        if (writingSystems_)
            connect(writingSystems_, &QComboBox::activated, this,
                    &FontChooser::writingSystemPicked);
        connect(fonts_, &QFontDialog::currentFontChanged, this, &FontChooser::fontChanged);
        connect(bold_, &QCheckBox::clicked, this, &FontChooser::boxClicked);
        connect(italic_, &QCheckBox::clicked, this, &FontChooser::boxClicked);
        drawSample();
    }

    // Applies the confirmed choice to font: what the user left untouched stays as it was, the
    // face name included (the chooser shows the face really drawn, which may be a substitute).
    void applyTo(TFont &font) const {
        const QFont chosen = fonts_->currentFont();
        // Where the chooser shows a substitute, its styles are not the font's: the boxes alone
        // count, unless a style is picked from its list, which picks that face.
        const bool ownStyles = sameFace(startFamily_, QString::fromStdString(start_.Name()));
        const bool faceChanged =
            !sameFace(chosen.family(), startFamily_) || (!ownStyles && stylePicked_);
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
        if (colorPicked_)
            font.Color = static_cast<TColor>(colors_->currentData().toInt());
        if (faceChanged || scriptPicked_)
            font.Charset = static_cast<TFontCharset>(scripts_->currentData().toInt());
        // The style list counts where the user picked a style, or a box moved it to the
        // family's matching style; a font file's face changes only for a style picked, as the
        // boxes add to that face what it lacks.
        const bool styleChosen = stylePicked_ || (styleMoved_ && font.FontFile.empty());
        if (styleChosen && (ownStyles || faceChanged) && shownStyle() != startStyle_)
            applyStyle(font, shownStyle());
        else if (faceChanged)
            font.StyleName.clear();
        else if (!font.FontFile.empty() && !stylePicked_ && boxesChanged())
            chooseFileFace(font);
    }

private:
    // Returns the style the chooser shows for its family.
    QString shownStyle() const {
        const QFont f = fonts_->currentFont();
        return f.styleName().isEmpty() ? QFontInfo(f).styleName() : f.styleName();
    }

    // Makes style, picked in the chooser, the face drawn: the style of the font file's family
    // when it has one (its face index then says it), otherwise the installed family's style by
    // name. A style that bold and italic pick anyway is not named, so such a font stays a plain
    // family with its flags.
    static void applyStyle(TFont &font, const QString &style) {
        const std::string name = style.toStdString();
        if (!font.FontFile.empty()) {
            try {
                const FontFace face =
                    ChooseFace(FacesInFile(font.FontFile), font.Name(), name,
                               font.Style.Contains(fsBold), font.Style.Contains(fsItalic));
                font.FaceIndex = face.Index;
                font.StyleName.clear();
                return;
            } catch (const GraphicsError &) {
                // The file has no such style: the installed family's is drawn.
                font.FontFile.clear();
                font.FaceIndex = 0;
            }
        }
        font.StyleName.clear();
        try {
            if (sameFace(QString::fromStdString(DrawnFace(font).Style), style))
                return;
        } catch (const GraphicsError &) {
            return; // nothing draws the family: no style of it either
        }
        for (const std::string &installed : InstalledStyles(font.Name()))
            if (sameFace(QString::fromStdString(installed), style))
                font.StyleName = installed;
    }

    // Returns true when the Bold or Italic box differs from the font the dialog started from.
    bool boxesChanged() const {
        return bold_->isChecked() != start_.Style.Contains(fsBold) ||
               italic_->isChecked() != start_.Style.Contains(fsItalic);
    }

    // Makes the face of font's file that is nearest to its bold and italic the one drawn: a
    // collection's Bold font, a variable font's Bold instance; a file of one face keeps it, and
    // the flags add what it lacks.
    static void chooseFileFace(TFont &font) {
        try {
            font.FaceIndex = ChooseFace(FacesInFile(font.FontFile), font.Name(), std::string(),
                                        font.Style.Contains(fsBold), font.Style.Contains(fsItalic))
                                 .Index;
        } catch (const GraphicsError &) {
            // A file gone or changed since it was opened keeps its face number.
        }
    }

    // Returns the font as it stands in the dialog.
    TFont pending() const {
        TFont font = start_;
        applyTo(font);
        // The sample shows the script picked, as the face changing to it would too.
        font.Charset = static_cast<TFontCharset>(scripts_->currentData().toInt());
        return font;
    }

    // Draws a line of the chosen script's characters in the face, size, style and colour as the
    // program draws them into the file.
    void drawSample() {
        QString text;
        try {
            const TFont font = pending();
            QString letters = QStringLiteral("AaBbYyZz");
            for (const auto &[charset, system] : kScriptSystems)
                if (charset == font.Charset && system != QFontDatabase::Latin &&
                    system != QFontDatabase::Symbol)
                    letters = QFontDatabase::writingSystemSample(system);
            const std::string bytes = sampleBytes(letters, font);
            const QSize size(kSampleWidth, kSampleHeight);
            TBitmap bitmap(size.width(), size.height());
            TCanvas &canvas = bitmap.Canvas();
            canvas.SetFont(font);
            canvas.Brush.Color = PreviewBackground(font.Color);
            canvas.FillRect(canvas.ClipRect());
            const int width = canvas.TextWidth(bytes), height = canvas.TextHeight(bytes);
            canvas.TextOut(std::max(4, (size.width() - width) / 2), (size.height() - height) / 2,
                           bytes);
            const QImage picture(reinterpret_cast<const uchar *>(bitmap.ScanLine(0)),
                                 bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                                 QImage::Format_RGB32);
            sample_->setPixmap(QPixmap::fromImage(picture.copy()));
            return;
        } catch (const std::exception &e) {
            text = QString::fromLocal8Bit(e.what());
        }
        sample_->setPixmap(QPixmap());
        sample_->setText(text);
    }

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

    // Follows the chooser: a style picked from the face's style list sets the check boxes (see
    // styleIsBold); another face keeps them, and offers its scripts.
    void fontChanged(const QFont &f) {
        const QString style = shownStyle();
        if (f.family() != lastFamily_) {
            // Another family shows the style the boxes say, as near to the last one as it has,
            // not whichever style the chooser lists first (DejaVu Sans lists Oblique first).
            const QString previous = lastStyle_;
            stylePicked_ = styleMoved_ = false;
            lastFamily_ = f.family();
            lastStyle_ = style;
            fillScripts(f.family());
            moveStyleToBoxes(previous);
        } else if (style != lastStyle_) {
            bold_->setChecked(styleIsBold(f.family(), style));
            italic_->setChecked(styleIsItalic(f.family(), style));
            (movingStyle_ ? styleMoved_ : stylePicked_) = true;
            lastStyle_ = style;
        }
        drawSample();
    }

    // Moves the chooser to the style of its family that is bold and italic as the boxes say and
    // otherwise nearest to near; leaves it where the family has none.
    void moveStyleToBoxes(const QString &near) {
        const QFont current = fonts_->currentFont();
        const QString sibling =
            siblingStyle(current.family(), near, bold_->isChecked(), italic_->isChecked());
        if (sibling.isEmpty() || sibling == shownStyle())
            return;
        QFont moved = current;
        moved.setStyleName(sibling);
        movingStyle_ = true;
        fonts_->setCurrentFont(moved);
        movingStyle_ = false;
    }

    // A box clicked moves the style list to the family's style that is bold and italic as the
    // boxes say and otherwise the same ("Condensed" with Bold is "Condensed Bold"); where the
    // family has none, the box adds a synthetic style to the face shown.
    void boxClicked() {
        moveStyleToBoxes(shownStyle());
        drawSample();
    }

    // A writing system picked in the chooser picks its script too, as picking the script would;
    // a script of that writing system already chosen stays.
    void writingSystemPicked(int index) {
        const auto system = static_cast<QFontDatabase::WritingSystem>(index);
        bool current = false, known = false;
        TFontCharset first = charset_;
        // The default set is windows-1252, a Latin page too.
        current = system == QFontDatabase::Latin && charset_ == DEFAULT_CHARSET;
        for (const auto &[charset, s] : kScriptSystems) {
            if (s != system)
                continue;
            if (!known)
                first = charset;
            known = true;
            current = current || charset == charset_;
        }
        if (!known)
            return; // no 8-bit code page writes it
        if (!current)
            charset_ = first;
        scriptPicked_ = true;
        fillScripts(fonts_->currentFont().family());
        drawSample();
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

    const TFont start_;
    QFontDialog *fonts_;
    QComboBox *writingSystems_ = nullptr; // the chooser's own list of writing systems
    QCheckBox *bold_;
    QCheckBox *italic_;
    QComboBox *colors_;
    QComboBox *scripts_;
    QLabel *sample_ = nullptr;
    TFontCharset charset_;
    bool colorPicked_ = false;
    bool scriptPicked_ = false;
    bool stylePicked_ = false; // a style picked from the chooser's list for the family shown
    bool styleMoved_ = false;  // and one a box moved it to
    bool movingStyle_ = false; // a box is moving the chooser to another style
    QString startFamily_;      // the face the chooser showed first
    QString startStyle_;       // and its style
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
