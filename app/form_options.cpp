// The window's font choice: a font file, the encoding, smoothing and the cell, and the files
// dropped on the window.
#include "unit1.h"

#include "gd_font_view.h"
#include "generate_flow.h"

#include "charset.h"
#include "error_report.h"
#include "font_face.h"
#include "graphics_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

// Endings of the font files FreeType reads that the window opens, lower case.
const char *const kFontFileEndings[] = {".ttf", ".ttc", ".otf",    ".otc", ".pfb",
                                        ".pfa", ".pcf", ".pcf.gz", ".bdf"};

// The cells offered, in the order of the list.
const CellMode kCellModes[] = {CellMode::Whole, CellMode::Tight, CellMode::Metrics};

// Looks at the name alone, not the content, and ignores case, so "Arial.TTF" passes. The table
// holds ".pcf.gz" whole, so another ".gz" file does not count as a font.
bool isFontFileName(const QString &name) {
    for (const char *ending : kFontFileEndings)
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// Builds the row and fills its lists without connecting anything. connectToolControls uses these
// widgets and must run after this; filling the lists before it also keeps their first selection
// from reaching the handlers.
void TForm1::createToolControls() {
    toolRow_ = new QWidget(this);
    auto *row = new QHBoxLayout(toolRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    ButtonOpenFontFile = new QPushButton(QStringLiteral("Open font &file..."), toolRow_);
    ButtonOpenFontFile->setObjectName(QStringLiteral("ButtonOpenFontFile"));
    ButtonOpenFontFile->setToolTip(QStringLiteral(
        "Draw a font file that is not installed (.ttf, .otf, .pfb, .pcf...), or drop one on the "
        "window"));
    ButtonOpenFontFile->setAutoDefault(true);

    ComboEncoding = new QComboBox(toolRow_);
    ComboEncoding->setObjectName(QStringLiteral("ComboEncoding"));
    ComboEncoding->setToolTip(QStringLiteral(
        "Encoding: the code page whose characters become codes 32 to 255. From script: the "
        "script chosen in the font dialog"));
    // The data of an entry is what goes into the font's CodePage, the text is only what is shown.
    // This entry has to stay first, because showFontOptions falls back to index 0 when a code page
    // is not in the list.
    ComboEncoding->addItem(QStringLiteral("From script"), QString());
    for (const std::string &page : EightBitCodePages())
        ComboEncoding->addItem(QString::fromStdString(page), QString::fromStdString(page));
    // Typing finds a code page by any part of its name.
    ComboEncoding->setEditable(true);
    // Without this, pressing Enter would add the typed text as a new entry, one with no code page
    // behind it.
    ComboEncoding->setInsertPolicy(QComboBox::NoInsert);
    // The completer exists only once the box is editable, so these calls must follow setEditable.
    // Matching inside a name needs the popup, since inline completion can only extend what was
    // typed from its start.
    ComboEncoding->completer()->setFilterMode(Qt::MatchContains);
    ComboEncoding->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    ComboEncoding->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The width is set by 11 characters rather than by the longest name; the row's stretch then
    // gives this box the spare space.
    ComboEncoding->setMinimumContentsLength(11);
    ComboEncoding->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    CheckSmooth = new QCheckBox(QStringLiteral("S&mooth edges"), toolRow_);
    CheckSmooth->setObjectName(QStringLiteral("CheckSmooth"));
    CheckSmooth->setToolTip(
        QStringLiteral("Anti-aliased drawing: every pixel that is not white becomes ink"));

    ComboCell = new QComboBox(toolRow_);
    ComboCell->setObjectName(QStringLiteral("ComboCell"));
    // The three entries must stand in the order of kCellModes: Cell() and showFontOptions pair
    // them with that table by position.
    ComboCell->addItem(QStringLiteral("Whole glyphs"),
                       QString::fromLatin1(CellModeName(CellMode::Whole)));
    ComboCell->addItem(QStringLiteral("Tight cell"),
                       QString::fromLatin1(CellModeName(CellMode::Tight)));
    ComboCell->addItem(QStringLiteral("Font metrics"),
                       QString::fromLatin1(CellModeName(CellMode::Metrics)));
    ComboCell->setToolTip(QStringLiteral(
        "Cell: whole glyphs (the font's cell, grown to hold all ink), tight (the smallest cell "
        "that holds all ink) or the font's metrics (ink outside is cut off)"));

    row->addWidget(ButtonOpenFontFile);
    row->addWidget(ComboEncoding, 1);
    row->addWidget(CheckSmooth);
    row->addWidget(ComboCell);
}

void TForm1::connectToolControls() {
    connect(ButtonOpenFontFile, &QPushButton::clicked, this, [this] {
        RunGuarded(
            [this] {
                QFileDialog dialog(this, QStringLiteral("Open font file"));
                dialog.setObjectName(QStringLiteral("OpenFontFileDialog"));
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setFileMode(QFileDialog::ExistingFile);
                // Built from the table that also judges dropped files, giving "*.ttf *.ttc ...",
                // so a new ending is added in one place.
                QStringList patterns;
                for (const char *ending : kFontFileEndings)
                    patterns << QLatin1Char('*') + QLatin1String(ending);
                dialog.setNameFilters(
                    {QStringLiteral("Font files (%1)").arg(patterns.join(QLatin1Char(' '))),
                     QStringLiteral("All files (*)")});
                // Uses Qt's own dialog, and ReadOnly keeps the user from renaming, deleting or
                // creating anything in it.
                dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
                if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                    OpenFontFile(dialog.selectedFiles().constFirst());
            },
            this);
    });
    connect(ComboEncoding, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // The index is -1 when no entry is current; there is no code page to take then, and the
        // font keeps its own.
        if (i < 0)
            return;
        FontDialog1->Font.CodePage = ComboEncoding->itemData(i).toString().toStdString();
        RunGuarded([this] { UpdatePreview(); }, this);
    });
    // Text typed that names no code page goes back to the one chosen.
    connect(ComboEncoding->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Compares the whole text without regard to case, so "from SCRIPT" gives index 0; a mere
        // part of a name gives -1.
        const int found =
            ComboEncoding->findText(ComboEncoding->currentText(), Qt::MatchFixedString);
        if (found >= 0)
            ComboEncoding->setCurrentIndex(found);
        // Needed after a match too: choosing the index that is already current changes nothing, so
        // the typed spelling would stay in the field.
        ComboEncoding->setEditText(ComboEncoding->itemText(ComboEncoding->currentIndex()));
    });
    connect(CheckSmooth, &QCheckBox::toggled, this, [this](bool on) {
        FontDialog1->Font.Smooth = on;
        RunGuarded([this] { UpdatePreview(); }, this);
    });
    // Nothing is copied into the font here, unlike the encoding and smoothing: the cell lives in
    // the list and is read through Cell().
    connect(ComboCell, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { RunGuarded([this] { UpdatePreview(); }, this); });
}

// Index 1 gives Tight, for example; no selection (-1) or an index past the table gives Whole.
CellMode TForm1::Cell() const {
    const int i = ComboCell->currentIndex();
    return i >= 0 && i < int(std::size(kCellModes)) ? kCellModes[i] : CellMode::Whole;
}

// Shows the font's stored options in the controls. Signals are blocked until the function returns,
// because the handlers would otherwise write back into the font and redraw the preview at each
// step.
void TForm1::showFontOptions(CellMode cell) {
    const QSignalBlocker blockers[] = {QSignalBlocker(ComboEncoding), QSignalBlocker(CheckSmooth),
                                       QSignalBlocker(ComboCell)};
    const TFont &font = FontDialog1->Font;
    const int page = ComboEncoding->findData(QString::fromStdString(font.CodePage));
    ComboEncoding->setCurrentIndex(page >= 0 ? page : 0);
    CheckSmooth->setChecked(font.Smooth);
    for (int i = 0; i < int(std::size(kCellModes)); ++i)
        if (kCellModes[i] == cell)
            ComboCell->setCurrentIndex(i);
}

// The file is read before anything is changed, so when this throws, the font, the note and the
// .gdf view are as they were.
void TForm1::OpenFontFile(const QString &path) {
    const std::string file = QFile::encodeName(path).toStdString();
    std::vector<FontFace> faces;
    try {
        faces = FacesInFile(file);
    } catch (const GraphicsError &) {
        // A file that cannot be parsed is treated like one with no faces, so both end in the same
        // message below.
        faces.clear();
    }
    if (faces.empty())
        throw std::runtime_error("Cannot load font file \"" +
                                 QDir::toNativeSeparators(path).toStdString() +
                                 "\": it holds no font this program can read");
    TFont &font = FontDialog1->Font;
    font.SetName(faces.front().Family);
    font.FontFile = file;
    // In a file with several faces the first one is taken. The face's own Index is stored, not its
    // place in the list.
    font.FaceIndex = faces.front().Index;
    // The note left by loadOptions speaks of a stored font file that could not be used, which no
    // longer applies.
    fontFileNote_.clear();
    gdFontView_->Close();
    UpdatePreview();
}

void TForm1::OpenAtStart(const QString &path) {
    openAtStart_ = path;
    // Before the window is activated the path only waits in openAtStart_. The exchange empties
    // that member as it hands the path over, so the same file is not opened twice.
    if (Activated)
        openDropped(std::exchange(openAtStart_, QString()));
}

// Returns the first local file with a font ending, or a null string: dropping notes.txt, a.ttf and
// b.otf gives a.ttf.
QString TForm1::DroppedFontFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && isFontFileName(url.toLocalFile()))
            return url.toLocalFile();
    return QString();
}

QString TForm1::droppable(const QMimeData *data) const {
    // Nothing is opened while a file is written.
    if (generate_->Busy())
        return QString();
    // A .gdf takes precedence over font files dropped together with it.
    const QString gdf = GdFontView::DroppedGdFont(data);
    return gdf.isEmpty() ? DroppedFontFile(data) : gdf;
}

void TForm1::openDropped(const QString &path) {
    RunGuarded(
        [this, &path] {
            if (path.endsWith(QLatin1String(".gdf"), Qt::CaseInsensitive))
                gdFontView_->Open(path);
            else
                OpenFontFile(path);
        },
        this);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
    if (droppable(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

// Asks again on each move, since the answer changes if a file starts being written during the
// drag.
void TForm1::dragMoveEvent(QDragMoveEvent *event) {
    if (droppable(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
    const QString path = droppable(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    // The event is gone by the time the timer fires, so the path is captured by value. Passing the
    // window as context drops the call if the window is destroyed first.
    event->acceptProposedAction();
    // Opened once the drop has ended, so an error report does not hold up the drag.
    QTimer::singleShot(0, this, [this, path] { openDropped(path); });
}
