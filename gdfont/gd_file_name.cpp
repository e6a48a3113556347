#include "gdfont/gd_file_name.h"

#include <algorithm>

namespace {

// The characters that end a folder part of a path on this platform.
#ifdef _WIN32
constexpr char kFolderEnds[] = "/\\:";
#else
constexpr char kFolderEnds[] = "/";
#endif

} // namespace

std::string EnsureGdfExtension(const std::string &fileName) {
    const std::size_t folderEnd = fileName.find_last_of(kFolderEnds);
    const std::size_t dot = fileName.rfind('.');
    std::string ext;
    if (dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd))
        ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return ext == ".gdf" ? fileName : fileName + ".gdf";
}
