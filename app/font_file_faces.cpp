#include "app/font_file_faces.h"

#include "fileio/safe_file.h"
#include "graphics/graphics_error.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Returns how a face is listed: its family and style, and where the file holds several fonts, the
// number of its font.
QString faceTitle(const FontFace &face, bool numbered) {
    QString title = QString::fromStdString(face.Family + ' ' + face.Style);
    if (numbered)
        title += QStringLiteral(" (font %1)").arg(face.Index & 0xFFFF);
    return title;
}

// Returns true when a and b are one face at two bitmap sizes, as a .fon holds its sizes: the
// size chosen picks among them.
bool sizesOfOneFace(const FontFace &a, const FontFace &b) {
    return a.Strike > 0 && b.Strike > 0 && a.Family == b.Family && a.Style == b.Style &&
           a.Weight == b.Weight && a.Italic == b.Italic;
}

} // namespace

std::vector<FontFace> FontFileFaces(const QString &path) {
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    // A missing file (or a link to one) is said as such; any other failure to reach the file
    // keeps its own reason.
    std::error_code error;
    if (std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found)
        throw std::runtime_error("Font file \"" + shown + "\" does not exist");
    try {
        // Opened only when it is a regular file, and without waiting.
        const fileio::InputFile probe(file);
    } catch (const fileio::FileError &e) {
        throw std::runtime_error(e.what());
    }
    std::vector<FontFace> faces;
    try {
        faces = FacesInFile(file);
    } catch (const GraphicsError &) {
        faces.clear();
    }
    if (faces.empty())
        throw std::runtime_error("Font file \"" + shown + "\" holds no font this program can read");
    return faces;
}

std::vector<FontFace> OfferedFaces(const std::vector<FontFace> &faces) {
    std::vector<FontFace> offered;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const bool hasInstances = i + 1 < faces.size() && (faces[i + 1].Index >> 16) > 0 &&
                                  (faces[i + 1].Index & 0xFFFF) == (faces[i].Index & 0xFFFF);
        const bool sizeOffered =
            std::any_of(offered.begin(), offered.end(),
                        [&](const FontFace &face) { return sizesOfOneFace(face, faces[i]); });
        if (((faces[i].Index >> 16) > 0 || !hasInstances) && !sizeOffered)
            offered.push_back(faces[i]);
    }
    return offered;
}

int AskForFace(QWidget &window, const QString &path, const std::vector<FontFace> &faces) {
    QDialog dialog(&window);
    dialog.setObjectName(QStringLiteral("FaceChoiceDialog"));
    dialog.setWindowTitle(QStringLiteral("Faces in %1").arg(QFileInfo(path).fileName()));
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("faceList"));
    const bool numbered = (faces.back().Index & 0xFFFF) > 0;
    const int regular = ChooseFace(faces, std::string(), std::string(), false, false).Index;
    for (const FontFace &face : faces) {
        list->addItem(faceTitle(face, numbered));
        if (face.Index == regular && list->currentRow() < 0)
            list->setCurrentRow(list->count() - 1);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return list->currentRow();
}
