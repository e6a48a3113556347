#include "app/font_file_faces.h"

#include "fileio/safe_file.h"
#include "graphics/graphics_error.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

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
