/*
 * Builds the controls that choose a font file, encoding, code range, cell, hinting and smoothing,
 * and keeps them in step with one TFont that the caller owns. Handlers write encoding, hinting,
 * smoothing and threshold straight into that font, while cell and codes live only in their
 * controls and are read back through Cell and Codes. After a change the handlers call the changed_
 * callback, so its owner can draw again. ShowOptions goes the other way, from stored values to
 * controls, with signals blocked so that nothing is reported. A font file reaches OpenFontFile
 * from the file dialog or from a caller with a path, and it replaces the font's name, file, face
 * and style together.
 */
#include "app/font_choice.h"

#include "app/gd_font_view.h"

#include "app/error_report.h"
#include "app/font_file_faces.h"
#include "app/status_line.h"
#include "graphics/charset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include <iterator>
#include <utility>
#include <vector>

namespace {

// Endings of the font files FreeType reads that the window opens, lower case.
const char *const kFontFileEndings[] = {".ttf", ".ttc",    ".otf", ".otc", ".pfb", ".pfa",
                                        ".pcf", ".pcf.gz", ".bdf", ".fon", ".fnt"};

// The cells offered, in the order of the list.
const CellMode kCellModes[] = {CellMode::Whole, CellMode::Tight, CellMode::Metrics, CellMode::Even};

// The hintings offered, in the order of the list, the program's choice first.
const std::pair<THinting, const char *> kHintings[] = {{THinting::Best, "Best"},
                                                       {THinting::Native, "Native"},
                                                       {THinting::Auto, "Auto"},
                                                       {THinting::Light, "Light"},
                                                       {THinting::None, "None"}};

// The widest even cell that can be typed, in pixels: as wide as the largest glyph drawn.
constexpr int kMaxCellWidth = 5000;

// The code ranges offered first: what the program has always written, all that GD can draw, and
// ASCII's printable characters.
const GdCodeRange kOfferedCodes[] = {{32, 255}, {0, 255}, {32, 126}};

// How the line under the preview starts when a typed encoding names no single code page.
const QString kUnknownEncoding = QStringLiteral("Unknown encoding");

// Returns the entries of the encoding list that typed names: the one of which it is a name
// (cp1251, latin2, any letter case), else every entry whose name holds it.
QStringList entriesNamed(const QComboBox &list, const QString &typed) {
    // An empty name must stop here: every entry contains the empty string, so the search below
    // would return the whole list.
    if (typed.isEmpty())
        return {};
    QStringList holding;
    // Turns an alias into the name the list uses. An empty result is tested below before it is
    // compared with an entry.
    const std::string listed = ListedCodePage(typed.toStdString());
    for (int i = 0; i < list.count(); ++i) {
        const QString entry = list.itemText(i);
        // A full name or alias wins at once and drops the partial matches gathered so far, so a
        // page whose name is also part of a longer one can still be chosen.
        if (entry.compare(typed, Qt::CaseInsensitive) == 0 ||
            (!listed.empty() && entry == QString::fromStdString(listed)))
            return {entry};
        // With CP1250 and CP1251 in the list, typing 1251 gives one entry and typing 125 gives
        // both, which takeTypedEncoding treats as undecided.
        if (entry.contains(typed, Qt::CaseInsensitive))
            holding << entry;
    }
    return holding;
}

// The text is both what the list shows and the key stored with the entry: {32, 255} becomes
// "32-255", which Codes splits at the dash again and ShowOptions looks up. A change of format here
// has to be made in Codes too.
QString codesText(const GdCodeRange &codes) {
    return QStringLiteral("%1-%2").arg(codes.First).arg(codes.Last);
}

} // namespace

// The font and the view are held by reference and must outlive this object, which the window owns
// as its QObject parent. Controls are filled before they are connected, so setting their first
// values calls neither changed_ nor any handler that writes to the font.
FontChoice::FontChoice(QWidget &window, TFont &font, GdFontView &view,
                       std::function<void()> changed)
    : QObject(&window), window_(window), font_(font), view_(view), changed_(std::move(changed)) {
    createControls();
    connectControls();
}

QList<QWidget *> FontChoice::Controls() const {
    return {openFile_, encoding_, codes_, cell_, cellWidth_, hinting_, smooth_, threshold_};
}

// The rows carry the labels as well, unlike Controls. SetEnabled walks the three rows, so a
// control added to none of them would not be switched with the rest.
QList<QWidget *> FontChoice::CodePageRow() const {
    return {encodingLabel_, encoding_, codesLabel_, codes_};
}

QList<QWidget *> FontChoice::CellRow() const {
    return {cellLabel_, cell_, widthLabel_, cellWidth_};
}

QList<QWidget *> FontChoice::DrawingRow() const {
    return {hintingLabel_, hinting_, smooth_, thresholdLabel_, threshold_};
}

// Switches the rows but leaves the font file button alone, so a file can still be opened while the
// other choices are disabled.
void FontChoice::SetEnabled(bool enabled) {
    for (QWidget *control : CodePageRow() + CellRow() + DrawingRow())
        control->setEnabled(enabled);
    // Has to follow the loop, which has just enabled the cell width and the threshold whatever the
    // cell mode and the smooth box say.
    enableDependents(enabled);
}

// Enables the two controls that depend on another choice: the width needs the Even cell, the
// threshold needs smoothing. The argument says whether the choices as a whole are enabled;
// handlers pass the state of cell_, which SetEnabled switches with the others and nothing here
// disables alone.
void FontChoice::enableDependents(bool enabled) {
    cellWidth_->setEnabled(enabled && Cell().Mode == CellMode::Even);
    widthLabel_->setEnabled(cellWidth_->isEnabled());
    // The threshold keeps its value while crisp glyphs, which have no coverage, leave it aside.
    threshold_->setEnabled(enabled && smooth_->isChecked());
    thresholdLabel_->setEnabled(threshold_->isEnabled());
}

void FontChoice::createControls() {
    openFile_ = new QPushButton(QStringLiteral("Font &file..."), &window_);
    openFile_->setObjectName(QStringLiteral("ButtonOpenFontFile"));
    openFile_->setToolTip(QStringLiteral(
        "Draw a font file that is not installed (.ttf, .otf, .pfb, .pcf, .fon...), or drop one on "
        "the window"));
    openFile_->setAutoDefault(true);

    encoding_ = new QComboBox(&window_);
    encoding_->setObjectName(QStringLiteral("ComboEncoding"));
    encoding_->setToolTip(QStringLiteral(
        "Encoding: the code page whose characters become codes 32 to 255. From script: the "
        "script chosen in the font dialog. Type a name or part of one (1251, latin2)"));
    // The empty data ends up as an empty code page in the font, which leaves the choice to its
    // charset. This entry must stay first, because ShowOptions falls back to index 0.
    encoding_->addItem(QStringLiteral("From script"), QString());
    for (const std::string &page : EightBitCodePages())
        encoding_->addItem(QString::fromStdString(page), QString::fromStdString(page));
    // Typing finds a code page by any part of its name.
    encoding_->setEditable(true);
    // Typed text never becomes an entry, so the list holds only real choices and a wrong name
    // cannot match itself later.
    encoding_->setInsertPolicy(QComboBox::NoInsert);
    encoding_->completer()->setFilterMode(Qt::MatchContains);
    encoding_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    encoding_->completer()->setCompletionMode(QCompleter::PopupCompletion);

    hinting_ = new QComboBox(&window_);
    hinting_->setObjectName(QStringLiteral("ComboHinting"));
    for (const auto &[hinting, text] : kHintings)
        hinting_->addItem(QString::fromLatin1(text), QString::fromLatin1(HintingName(hinting)));
    hinting_->setToolTip(QStringLiteral(
        "Hinting: how outlines are fitted to the pixel grid. Best: the font's own or FreeType's "
        "autohinter, whichever keeps the shapes of the face better at this size; Native: the "
        "font's own; Auto: the autohinter; Light: heights only; None: the outline as designed"));

    smooth_ = new QCheckBox(QStringLiteral("S&mooth"), &window_);
    smooth_->setObjectName(QStringLiteral("CheckSmooth"));
    smooth_->setToolTip(QStringLiteral(
        "Anti-aliased drawing: every pixel the glyph covers at all becomes ink, or those covered "
        "at least as much as the threshold"));

    threshold_ = new QSpinBox(&window_);
    threshold_->setObjectName(QStringLiteral("SpinThreshold"));
    threshold_->setRange(0, 255);
    // A spin box shows this text in place of its minimum, so 0 reads as Any; the cell width's Auto
    // works the same way.
    threshold_->setSpecialValueText(QStringLiteral("Any"));
    threshold_->setEnabled(false);
    threshold_->setToolTip(QStringLiteral(
        "Smooth only: the least coverage, 1 to 255, at which a pixel becomes ink; Any: every "
        "pixel the glyph touches"));

    cell_ = new QComboBox(&window_);
    cell_->setObjectName(QStringLiteral("ComboCell"));
    // The four entries must stand in the order of kCellModes, because Cell turns the list's
    // position into a mode and does not read the data stored here.
    cell_->addItem(QStringLiteral("Whole glyphs"),
                   QString::fromLatin1(CellModeName(CellMode::Whole)));
    cell_->addItem(QStringLiteral("Tight cell"),
                   QString::fromLatin1(CellModeName(CellMode::Tight)));
    cell_->addItem(QStringLiteral("Font metrics"),
                   QString::fromLatin1(CellModeName(CellMode::Metrics)));
    cell_->addItem(QStringLiteral("Even text"), QString::fromLatin1(CellModeName(CellMode::Even)));
    cell_->setCurrentIndex(cell_->findData(QString::fromLatin1(CellModeName(kDefaultCellMode))));
    cell_->setToolTip(QStringLiteral(
        "Cell: whole glyphs (the font's cell, grown to hold all ink), tight (the smallest cell "
        "that holds all ink), the font's metrics (ink outside is cut off), or even text (as "
        "wide as a typical character, each character centred and the wider ones narrowed, so "
        "text reads like the face)"));

    cellWidth_ = new QSpinBox(&window_);
    cellWidth_->setObjectName(QStringLiteral("SpinCellWidth"));
    cellWidth_->setRange(0, kMaxCellWidth);
    cellWidth_->setSpecialValueText(QStringLiteral("Auto"));
    cellWidth_->setToolTip(QStringLiteral(
        "Width of the even text cell in pixels; Auto: the mean width of the face's lower-case "
        "letters and digits"));

    codes_ = new QComboBox(&window_);
    codes_->setObjectName(QStringLiteral("ComboCodes"));
    for (const GdCodeRange &codes : kOfferedCodes)
        codes_->addItem(codesText(codes), codesText(codes));
    codes_->setToolTip(QStringLiteral(
        "Character codes the file holds: 32-255, all 256 that GD can draw (codes below 32 are "
        "the code page's characters where it has them), or ASCII's 32-126"));
    // Each list is as wide as its longest entry, so no entry is ever cut off.
    for (QComboBox *list : {encoding_, cell_, codes_, hinting_}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setIconSize(QSize(0, 0)); // no list shows icons
    }

    const auto label = [this](const char *text, QWidget *buddy) {
        auto *shown = new QLabel(QString::fromLatin1(text), &window_);
        shown->setBuddy(buddy);
        // Builds on the buddy's own object name, which must therefore be set first: ComboCell
        // gives ComboCellLabel.
        shown->setObjectName(buddy->objectName() + QStringLiteral("Label"));
        return shown;
    };
    encodingLabel_ = label("&Encoding:", encoding_);
    codesLabel_ = label("Co&des:", codes_);
    cellLabel_ = label("Ce&ll:", cell_);
    widthLabel_ = label("&Width:", cellWidth_);
    cellWidth_->setEnabled(Cell().Mode == CellMode::Even);
    widthLabel_->setEnabled(cellWidth_->isEnabled());
    hintingLabel_ = label("&Hinting:", hinting_);
    thresholdLabel_ = label("&Threshold:", threshold_);
    thresholdLabel_->setEnabled(false);
}

void FontChoice::connectControls() {
    // Opening a file may throw, and an exception must not leave a Qt slot; RunGuarded shows it in
    // a message box instead.
    connect(openFile_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { askForFontFile(); }, &window_); });
    connect(encoding_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // An index of -1 means no entry. Its data would read as an empty string and silently
        // switch the font to From script.
        if (i < 0)
            return;
        font_.CodePage = encoding_->itemData(i).toString().toStdString();
        changed_();
    });
    connect(encoding_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { takeTypedEncoding(); });
    // While the list of names that fit is open, it takes Return and Tab itself.
    encoding_->completer()->popup()->installEventFilter(this);
    connect(hinting_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // The entry's data is the name HintingName gave, turned back here into the value stored in
        // the font.
        HintingNamed(hinting_->currentData().toString().toStdString(), font_.Hinting);
        changed_();
    });
    connect(smooth_, &QCheckBox::toggled, this, [this](bool on) {
        font_.Smooth = on;
        enableDependents(cell_->isEnabled());
        changed_();
    });
    connect(threshold_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        font_.Threshold = value;
        changed_();
    });
    // The cell is not part of the font, so nothing is stored here; whoever handles changed_ reads
    // it through Cell.
    connect(cell_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        enableDependents(cell_->isEnabled());
        changed_();
    });
    connect(cellWidth_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { changed_(); });
    connect(codes_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { changed_(); });
}

// Watches the completer's popup for the keys that end typing. The popup has not acted on the key
// yet, so the text is read by a zero timer once this event is done. The key itself is passed on,
// not swallowed.
bool FontChoice::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
            key == Qt::Key_Backtab)
            QTimer::singleShot(0, this, [this] { takeTypedEncoding(); });
    }
    return QObject::eventFilter(watched, event);
}

// Settles the typed text: exactly one match is selected, while none or several leave the page in
// use and put an explanation in note_. Running twice on a settled name is harmless, since index
// and note are then unchanged and changed_ is not called.
void FontChoice::takeTypedEncoding() {
    const QString typed = encoding_->currentText().trimmed();
    const QStringList found = entriesNamed(*encoding_, typed);
    QPalette colours = encoding_->palette();
    if (found.size() == 1) {
        // The old note is remembered because clearing it must be reported even when the page stays
        // the same. It is cleared before the index changes, as that calls changed_ at once through
        // the connected handler.
        const QString before = note_;
        if (note_.startsWith(kUnknownEncoding))
            note_.clear();
        const int i = encoding_->findText(found.front(), Qt::MatchFixedString);
        // Writes out the full name for a part or an alias. Selecting the index would not do so
        // when that entry is already the current one.
        encoding_->setEditText(found.front());
        colours.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
        encoding_->lineEdit()->setPalette(colours);
        if (i != encoding_->currentIndex())
            encoding_->setCurrentIndex(i);
        else if (note_ != before)
            changed_();
        return;
    }
    // The name stays in the box, in the warning colour, to be mended; the page in use is kept.
    const QString page = encoding_->itemText(encoding_->currentIndex());
    // The count is that of all matches but at most six are named: nine matches give "part of 9",
    // six names and then three dots.
    note_ = found.isEmpty()
                ? QStringLiteral("%1 \"%2\": no code page has that name or part of a name; "
                                 "%3 is used")
                      .arg(kUnknownEncoding, typed, page)
                : QStringLiteral("%1 \"%2\": it is part of %3 code page names (%4); %5 is used")
                      .arg(kUnknownEncoding, typed)
                      .arg(found.size())
                      .arg(found.mid(0, 6).join(QStringLiteral(", ")) +
                               (found.size() > 6 ? QStringLiteral("...") : QString()),
                           page);
    colours.setColor(QPalette::Text, WarningColour(colours));
    encoding_->lineEdit()->setPalette(colours);
    // The font is as before, but the note is new and has to be shown.
    changed_();
}

void FontChoice::askForFontFile() {
    QFileDialog dialog(&window_, QStringLiteral("Open font file"));
    dialog.setObjectName(QStringLiteral("OpenFontFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const char *ending : kFontFileEndings)
        patterns << QLatin1Char('*') + QLatin1String(ending);
    dialog.setNameFilters({QStringLiteral("Font files (%1)").arg(patterns.join(QLatin1Char(' '))),
                           QStringLiteral("All files (*)")});
    // Read-only keeps the dialog from renaming or deleting files or making folders; it is there
    // only to pick one.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenFontFile(dialog.selectedFiles().constFirst());
}

// The width counts for the Even cell alone and is 0 otherwise: Tight with 9 left in the width box
// gives {Tight, 0}. In an Even cell 0 means Auto. A list without a current entry gives the default
// mode.
CellChoice FontChoice::Cell() const {
    const int i = cell_->currentIndex();
    const CellMode mode =
        i >= 0 && i < int(std::size(kCellModes)) ? kCellModes[i] : kDefaultCellMode;
    return {mode, mode == CellMode::Even ? cellWidth_->value() : 0};
}

GdCodeRange FontChoice::Codes() const {
    const QStringList ends = codes_->currentData().toString().split(QLatin1Char('-'));
    // "32-126" splits into two ends and gives {32, 126}. Anything that does not split in two, such
    // as the empty text of a list without a current entry, gives the default range.
    return ends.size() == 2 ? GdCodeRange{ends[0].toInt(), ends[1].toInt()} : GdCodeRange{};
}

void FontChoice::ShowOptions(const CellChoice &cell, const GdCodeRange &codes) {
    // Without the blockers the first control set would run its handler and call changed_ while the
    // others still show old values. They hold until the function returns.
    const QSignalBlocker blockers[] = {QSignalBlocker(encoding_), QSignalBlocker(hinting_),
                                       QSignalBlocker(smooth_),   QSignalBlocker(threshold_),
                                       QSignalBlocker(cell_),     QSignalBlocker(cellWidth_),
                                       QSignalBlocker(codes_)};
    const TFont &font = font_;
    const int page = encoding_->findData(QString::fromStdString(font.CodePage));
    // A page the list does not have shows as the first entry; the font's own value is not touched.
    encoding_->setCurrentIndex(page >= 0 ? page : 0);
    const int hinting = hinting_->findData(QString::fromLatin1(HintingName(font.Hinting)));
    hinting_->setCurrentIndex(hinting >= 0 ? hinting : 0);
    smooth_->setChecked(font.Smooth);
    threshold_->setValue(font.Threshold);
    for (int i = 0; i < int(std::size(kCellModes)); ++i)
        if (kCellModes[i] == cell.Mode)
            cell_->setCurrentIndex(i);
    cellWidth_->setValue(cell.Width);
    // The handlers that normally do this are blocked, so it is called by hand once mode and
    // smoothing are set.
    enableDependents(cell_->isEnabled());
    // A range stored by hand that the list does not offer is offered too.
    const QString shown = codesText(codes);
    if (codes_->findData(shown) < 0)
        codes_->addItem(shown, shown);
    codes_->setCurrentIndex(codes_->findData(shown));
}

void FontChoice::OpenFontFile(const QString &path) {
    // Kept in the file system's encoding, the form EquivalentCommand decodes again with
    // QFile::decodeName.
    const std::string file = QFile::encodeName(path).toStdString();
    std::vector<FontFace> faces = FontFileFaces(path);
    // A collection's fonts and a variable font's named instances are offered to choose from.
    faces = OfferedFaces(faces);
    // One face is taken without asking. A negative answer means none was chosen, and the return
    // below comes before the font is touched, so the old font stays whole.
    const int chosen = faces.size() > 1 ? AskForFace(window_, path, faces) : 0;
    if (chosen < 0)
        return;
    font_.SetName(faces[chosen].Family);
    font_.FontFile = file;
    // The low 16 bits number the face in the file and the bits above them a variable font's named
    // instance: 0x20001 is instance 2 of face 1.
    font_.FaceIndex = faces[chosen].Index;
    // The face is bold or italic as it is itself: nothing synthetic on top of the face picked.
    font_.Style.Set(fsBold, faces[chosen].Bold);
    font_.Style.Set(fsItalic, faces[chosen].Italic);
    // The face index says which style is drawn.
    font_.StyleName.clear();
    note_.clear();
    view_.Close();
    changed_();
}

// Returns the first local file with a font ending and ignores the rest: of notes.txt, A.TTF and
// b.otf it gives A.TTF. An empty string means the drop holds no font file.
QString FontChoice::DroppedFontFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && IsFontFileName(url.toLocalFile()))
            return url.toLocalFile();
    return QString();
}

bool FontChoice::IsFontFileName(const QString &name) {
    for (const char *ending : kFontFileEndings)
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

QString FontChoice::NotOpened(const QString &path) {
    QStringList endings;
    for (const char *ending : kFontFileEndings)
        endings << QLatin1String(ending);
    // Both texts go in with a single arg call, so a %2 that happens to be in the path is not taken
    // for a marker.
    return QStringLiteral("\"%1\" is not opened: the window opens font files (%2) and GD fonts "
                          "(.gdf)")
        .arg(QDir::toNativeSeparators(path), endings.join(QStringLiteral(", ")));
}
