#include "font_choice.h"

#include "gd_font_view.h"

#include "charset.h"
#include "error_report.h"
#include "font_face.h"
#include "graphics_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Endings of the font files FreeType reads that the window opens, lower case.
const char *const kFontFileEndings[] = {".ttf", ".ttc", ".otf",    ".otc", ".pfb",
                                        ".pfa", ".pcf", ".pcf.gz", ".bdf"};

// The cells offered, in the order of the list.
const CellMode kCellModes[] = {CellMode::Whole, CellMode::Tight, CellMode::Metrics};

bool isFontFileName(const QString &name) {
    for (const char *ending : kFontFileEndings)
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

FontChoice::FontChoice(QWidget &window, TFont &font, GdFontView &view,
                       std::function<void()> changed)
    : QObject(&window), window_(window), font_(font), view_(view), changed_(std::move(changed)) {
    createControls();
    connectControls();
}

QList<QWidget *> FontChoice::Controls() const {
    return {openFile_, encoding_, smooth_, cell_};
}

void FontChoice::createControls() {
    row_ = new QWidget(&window_);
    auto *row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    openFile_ = new QPushButton(QStringLiteral("Open font &file..."), row_);
    openFile_->setObjectName(QStringLiteral("ButtonOpenFontFile"));
    openFile_->setToolTip(QStringLiteral(
        "Draw a font file that is not installed (.ttf, .otf, .pfb, .pcf...), or drop one on the "
        "window"));
    openFile_->setAutoDefault(true);

    encoding_ = new QComboBox(row_);
    encoding_->setObjectName(QStringLiteral("ComboEncoding"));
    encoding_->setToolTip(QStringLiteral(
        "Encoding: the code page whose characters become codes 32 to 255. From script: the "
        "script chosen in the font dialog"));
    encoding_->addItem(QStringLiteral("From script"), QString());
    for (const std::string &page : EightBitCodePages())
        encoding_->addItem(QString::fromStdString(page), QString::fromStdString(page));
    // Typing finds a code page by any part of its name.
    encoding_->setEditable(true);
    encoding_->setInsertPolicy(QComboBox::NoInsert);
    encoding_->completer()->setFilterMode(Qt::MatchContains);
    encoding_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    encoding_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    encoding_->setMinimumContentsLength(11);
    encoding_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    smooth_ = new QCheckBox(QStringLiteral("S&mooth edges"), row_);
    smooth_->setObjectName(QStringLiteral("CheckSmooth"));
    smooth_->setToolTip(
        QStringLiteral("Anti-aliased drawing: every pixel the glyph covers at all becomes ink"));

    cell_ = new QComboBox(row_);
    cell_->setObjectName(QStringLiteral("ComboCell"));
    cell_->addItem(QStringLiteral("Whole glyphs"),
                   QString::fromLatin1(CellModeName(CellMode::Whole)));
    cell_->addItem(QStringLiteral("Tight cell"),
                   QString::fromLatin1(CellModeName(CellMode::Tight)));
    cell_->addItem(QStringLiteral("Font metrics"),
                   QString::fromLatin1(CellModeName(CellMode::Metrics)));
    cell_->setToolTip(QStringLiteral(
        "Cell: whole glyphs (the font's cell, grown to hold all ink), tight (the smallest cell "
        "that holds all ink) or the font's metrics (ink outside is cut off)"));

    row->addWidget(openFile_);
    row->addWidget(encoding_, 1);
    row->addWidget(smooth_);
    row->addWidget(cell_);
}

void FontChoice::connectControls() {
    connect(openFile_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { askForFontFile(); }, &window_); });
    connect(encoding_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i < 0)
            return;
        font_.CodePage = encoding_->itemData(i).toString().toStdString();
        changed_();
    });
    // Text typed that names no code page goes back to the one chosen.
    connect(encoding_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const int found = encoding_->findText(encoding_->currentText(), Qt::MatchFixedString);
        if (found >= 0)
            encoding_->setCurrentIndex(found);
        encoding_->setEditText(encoding_->itemText(encoding_->currentIndex()));
    });
    connect(smooth_, &QCheckBox::toggled, this, [this](bool on) {
        font_.Smooth = on;
        changed_();
    });
    connect(cell_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { changed_(); });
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
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenFontFile(dialog.selectedFiles().constFirst());
}

CellMode FontChoice::Cell() const {
    const int i = cell_->currentIndex();
    return i >= 0 && i < int(std::size(kCellModes)) ? kCellModes[i] : CellMode::Whole;
}

void FontChoice::ShowOptions(CellMode cell) {
    const QSignalBlocker blockers[] = {QSignalBlocker(encoding_), QSignalBlocker(smooth_),
                                       QSignalBlocker(cell_)};
    const TFont &font = font_;
    const int page = encoding_->findData(QString::fromStdString(font.CodePage));
    encoding_->setCurrentIndex(page >= 0 ? page : 0);
    smooth_->setChecked(font.Smooth);
    for (int i = 0; i < int(std::size(kCellModes)); ++i)
        if (kCellModes[i] == cell)
            cell_->setCurrentIndex(i);
}

void FontChoice::OpenFontFile(const QString &path) {
    const std::string file = QFile::encodeName(path).toStdString();
    std::vector<FontFace> faces;
    try {
        faces = FacesInFile(file);
    } catch (const GraphicsError &) {
        faces.clear();
    }
    if (faces.empty())
        throw std::runtime_error("Cannot load font file \"" +
                                 QDir::toNativeSeparators(path).toStdString() +
                                 "\": it holds no font this program can read");
    font_.SetName(faces.front().Family);
    font_.FontFile = file;
    font_.FaceIndex = faces.front().Index;
    note_.clear();
    view_.Close();
    changed_();
}

QString FontChoice::DroppedFontFile(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && isFontFileName(url.toLocalFile()))
            return url.toLocalFile();
    return QString();
}
