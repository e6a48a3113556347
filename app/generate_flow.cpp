#include "app/generate_flow.h"

#include "app/cli_command.h"
#include "app/drawn_face.h"
#include "app/error_report.h"
#include "app/grouped_number.h"
#include "fileio/safe_file.h"
#include "gdfont/gd_font_c_source.h"
#include "gdfont/gd_font_error.h"
#include "gdfont/preview.h"
#include "graphics/face_coverage.h"
#include "graphics/font_face.h"
#include "graphics/graphics_error.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Files above this size, in bytes, are written only when the user confirms: PHP's
// imageloadfont() reads the whole file into memory, and 128 MiB is a common memory limit there.
constexpr std::int64_t kLargeFileBytes = 128 * 1024 * 1024;

} // namespace

GenerateFlow::GenerateFlow(QWidget &window, TSaveDialog &saveDialog,
                           std::function<void(bool busy)> busyChanged,
                           std::function<Choice()> current)
    : QObject(&window), window_(window), saveDialog_(saveDialog),
      busyChanged_(std::move(busyChanged)), current_(std::move(current)) {
    commandButton_ = new QPushButton(QStringLiteral("Co&py command"), &window);
    commandButton_->setObjectName(QStringLiteral("ButtonCopyCommand"));
    commandButton_->setToolTip(
        QStringLiteral("Copy the glyphorn-cli command that writes the same file to the clipboard"));
    commandButton_->setAutoDefault(true);
    connect(commandButton_, &QPushButton::clicked, this, [this] {
        const Choice now = current_();
        const QString command =
            EquivalentCommand(now.font, now.cell, now.codes, ProposedName(now.font));
        QGuiApplication::clipboard()->setText(command);
        QToolTip::showText(commandButton_->mapToGlobal(commandButton_->rect().bottomLeft()),
                           QStringLiteral("Copied:\n") + command, commandButton_);
    });
}

QString GenerateFlow::ProposedName(const TFont &font) {
    // Named after the face the file really holds, not a name the system draws another face for.
    QString face = QString::fromStdString(font.Name());
    try {
        face = FaceDrawnFor(font).family;
    } catch (const GraphicsError &) {
        // Nothing draws the font: writing it fails with the reason, whatever its name.
    }
    return face + QStringLiteral(".gdf");
}

void GenerateFlow::Run(const TFont &font, const std::string &chars, const CellChoice &cell,
                       const GdCodeRange &codes) {
    QString fileName;
    if (fontIsWorthWriting(font, chars, cell, codes) && askFileName(font, fileName))
        write(font, cell, codes, fileName);
}

bool GenerateFlow::HoldClose() {
    if (busy_)
        closeRequested_ = true;
    return busy_;
}

bool GenerateFlow::fontIsWorthWriting(const TFont &font, const std::string &chars,
                                      const CellChoice &choice, const GdCodeRange &codes) {
    const CellSize cell = PreviewCell(font, chars, choice);
    if (cell.Width <= 0 || cell.Height <= 0) {
        ShowErrorReport(QStringLiteral("\"%1\" at %2 pixels has a glyph cell of %3 x %4 pixels: GD "
                                       "cannot load a font file without pixels. Choose a larger "
                                       "size")
                            .arg(QString::fromStdString(font.Name()))
                            .arg(font.PixelSize())
                            .arg(cell.Width)
                            .arg(cell.Height),
                        &window_);
        return false;
    }
    // Glyphs that draw nothing at all (a damaged font file) are refused before a name is asked.
    try {
        RequireInk(font, codes);
    } catch (const GdFontError &e) {
        ShowErrorReport(QString::fromStdString(e.what()), &window_);
        return false;
    }
    // A face with almost none of the page's characters is written only on purpose (a symbol
    // font): such a file is little more than missing-glyph boxes.
    const FaceCoverage coverage = CoverageOf(font);
    if (TooFewGlyphs(coverage)) {
        QString question = QString::fromStdString(CoverageText(font, coverage)) +
                           QStringLiteral(": the rest would be missing-glyph boxes.\nWrite the "
                                          "font anyway?");
        question[0] = question[0].toUpper();
        if (!AskYesNo(question, &window_))
            return false;
    }
    // A cell too large for GD at all is refused by the writer, naming the file.
    const std::int64_t bytes = GdFontFileSize(cell, codes);
    return bytes <= kLargeFileBytes || bytes - 16 > kGdMaxDataBytes ||
           AskYesNo(QStringLiteral("The file will be %1 bytes, more than 128 MiB: PHP's "
                                   "imageloadfont() reads it whole into memory, where 128 MiB is a "
                                   "common limit. Write anyway?")
                        .arg(GroupedNumber(bytes)),
                    &window_);
}

bool GenerateFlow::askFileName(const TFont &font, QString &fileName) {
    saveDialog_.FileName = ProposedName(font);
    saveDialog_.InitialDir = saveFolder_;
    for (;;) {
        if (!saveDialog_.Execute(&window_))
            return false;
        // Asked about the name really written, extension included; C source keeps the name
        // given.
        fileName = saveDialog_.CSource
                       ? saveDialog_.FileName
                       : QFile::decodeName(QByteArray::fromStdString(EnsureGdfExtension(
                             QFile::encodeName(saveDialog_.FileName).toStdString())));
        const QString clash = clashOf(font, fileName);
        if (clash.isEmpty())
            break;
        // Writing would replace the font being drawn, or write one file twice: another name.
        ShowErrorReport(clash + QStringLiteral("; nothing was written. Choose another name."),
                        &window_);
        saveDialog_.InitialDir = QFileInfo(fileName).absolutePath();
        saveDialog_.FileName = QFileInfo(fileName).fileName();
    }
    if (QFileInfo::exists(fileName) &&
        !AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                      .arg(QDir::toNativeSeparators(fileName)),
                  &window_))
        return false;
    saveFolder_ = QFileInfo(fileName).absolutePath();
    return true;
}

QString GenerateFlow::clashOf(const TFont &font, const QString &fileName) const {
    const std::string name = QFile::encodeName(fileName).toStdString();
    std::vector<fileio::NamedFile> inputs;
    if (!font.FontFile.empty()) {
        inputs.push_back({font.FontFile, "the font file in use"});
    } else {
        // An installed face is read too: run as root, the window could replace a system font.
        try {
            inputs.push_back({DrawnFace(font).File, "the installed font"});
        } catch (const GraphicsError &) {
            // No face to draw: writing fails with its own report.
        }
    }
    std::vector<fileio::NamedFile> outputs{
        {name, saveDialog_.CSource ? "The C source" : "The font file to write"}};
    if (saveDialog_.CSource)
        outputs.push_back({gdFontCHeaderPath(name), "its header"});
    const std::optional<fileio::FileClash> clash = fileio::FindFileClash(inputs, outputs);
    return clash ? QString::fromStdString(fileio::FileClashMessage(*clash)) : QString();
}

void GenerateFlow::write(const TFont &font, const CellChoice &cell, const GdCodeRange &codes,
                         const QString &fileName) {
    busy_ = true;
    busyChanged_(true); // the font and the cell stay as they are until the file is done
    struct Done {
        GenerateFlow *flow;
        ~Done() {
            flow->busy_ = false;
            flow->busyChanged_(false);
            // A close asked for while the file was written happens now, after any report.
            if (flow->closeRequested_)
                QTimer::singleShot(0, &flow->window_, &QWidget::close);
        }
    } done{this};

    const std::string name = QFile::encodeName(fileName).toStdString();
    const auto afterEachGlyph = [] { QCoreApplication::processEvents(); };
    QString written;
    if (saveDialog_.CSource) {
        // The glyphs go into the source as they are drawn, so memory stays that of one glyph.
        const GdFontHeader gd = writeGdFontCFiles(
            name, gdFontCNameOfPath(name), describeFont(font),
            [&](const GdByteSink &sink) { WriteGdFont(sink, font, afterEachGlyph, cell, codes); });
        written = QStringLiteral("%1 and %2: cell %3 x %4 pixels")
                      .arg(QDir::toNativeSeparators(fileName),
                           QDir::toNativeSeparators(QFile::decodeName(
                               QByteArray::fromStdString(gdFontCHeaderPath(name)))))
                      .arg(gd.w)
                      .arg(gd.h);
    } else {
        const CellSize size = WriteGdFontFile(name, font, afterEachGlyph, cell, codes);
        written = QStringLiteral("%1: cell %2 x %3 pixels, %4 bytes")
                      .arg(QDir::toNativeSeparators(fileName))
                      .arg(size.Width)
                      .arg(size.Height)
                      .arg(GroupedNumber(GdFontFileSize(size, codes)));
    }
    // A close asked for while the last bytes were written counts as one asked for while writing.
    QCoreApplication::processEvents();
    if (closeRequested_)
        return; // nobody waits for the message any more
    // The window teaches the command line: the same file, written without it.
    ShowMessage(QStringLiteral("Fontfile generated!\n") + written +
                    QStringLiteral("\n\nThe same file from the command line:\n") +
                    EquivalentCommand(font, cell, codes, fileName, saveDialog_.CSource),
                &window_);
}
