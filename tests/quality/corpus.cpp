#include "tests/quality/corpus.h"

#include <filesystem>
#include <initializer_list>

namespace {

// Returns the first of the paths that exists, or the first when none does: Debian 12 and 13 put
// some of these files in folders of different names.
std::string installed(std::initializer_list<std::string> paths) {
    for (const std::string &path : paths)
        if (std::filesystem::exists(path))
            return path;
    return *paths.begin();
}

} // namespace

std::string LiberationFile(const std::string &file) {
    const std::string tt = "/usr/share/fonts/truetype/";
    return installed({tt + "liberation2/" + file, tt + "liberation/" + file});
}

const std::vector<CorpusFace> &Corpus() {
    static const std::vector<CorpusFace> faces = [] {
        const std::string tt = "/usr/share/fonts/truetype/", otf = "/usr/share/fonts/opentype/";
        return std::vector<CorpusFace>{
            {"DejaVu Sans", tt + "dejavu/DejaVuSans.ttf"},
            {"DejaVu Serif", tt + "dejavu/DejaVuSerif.ttf"},
            {"DejaVu Sans Mono", tt + "dejavu/DejaVuSansMono.ttf"},
            {"Liberation Sans", LiberationFile("LiberationSans-Regular.ttf")},
            {"Liberation Serif", LiberationFile("LiberationSerif-Regular.ttf")},
            {"FreeSans", tt + "freefont/FreeSans.ttf"},
            {"FreeSerif", tt + "freefont/FreeSerif.ttf"},
            {"Carlito", tt + "crosextra/Carlito-Regular.ttf"},
            {"Nimbus Sans (CFF)", otf + "urw-base35/NimbusSans-Regular.otf"},
            {"C059 (CFF)", otf + "urw-base35/C059-Roman.otf"},
            {"P052 (CFF)", otf + "urw-base35/P052-Roman.otf"},
            // The variable Inter: version 3 (Debian 12) and 4 (Debian 13) name the file
            // differently.
            {"Inter (variable)",
             installed({tt + "inter-vf/Inter-roman.var.ttf", tt + "inter-vf/InterVariable.ttf"})},
        };
    }();
    return faces;
}
