// The ".gdf" appended to a chosen file name, with the path rules of the platform it runs on.
#include "gdfont/gd_file_name.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(GdFileName, ExtensionIsAddedUnlessItIsGdfInAnyCase) {
    const std::pair<const char *, const char *> cases[] = {
        {"x.GdF", "x.GdF"},
        {"FONT.GDF", "FONT.GDF"},
        {"x.gdf", "x.gdf"},
        {"x.gdf.bak", "x.gdf.bak.gdf"},
        {"font.txt", "font.txt.gdf"},
        {"font", "font.gdf"},
        {"/tmp/my.fonts/font", "/tmp/my.fonts/font.gdf"},
        {"/tmp/my.gdf/font", "/tmp/my.gdf/font.gdf"},
        {".gdf", ".gdf"},
        {"font.", "font..gdf"},
        // Windows paths get the same answers everywhere: an extension holding a backslash or a
        // drive colon is not ".gdf", whether they end the folder part or not.
        {"C:\\fonts.gdf\\font", "C:\\fonts.gdf\\font.gdf"},
        {"C:\\my.fonts\\font.GDF", "C:\\my.fonts\\font.GDF"},
        {"D:.gdf", "D:.gdf"},
        {"D:x.gdf\\", "D:x.gdf\\.gdf"},
        {"\\\\server\\share.gdf\\font", "\\\\server\\share.gdf\\font.gdf"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(expected, EnsureGdfExtension(input)) << "input " << input;
}

} // namespace
