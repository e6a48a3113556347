// Test entry point for tests that draw: a headless Qt application on the test fonts, with the
// fixture font loaded.
#include "tests/fixture_font.h"
#include "tests/test_fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    useTestFonts();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    if (!LoadFixtureFont()) {
        fprintf(stderr, "cannot load the fixture font from %s\n", GLYPHORN_FIXTURE_DIR);
        return 1;
    }
    return RUN_ALL_TESTS();
}
