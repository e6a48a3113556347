// The fonts every test draws, measures and lays out with: the font packages that
// scripts/install-deps.sh installs and the fixtures, whatever else the machine has
// (tests/write_fonts_conf.sh writes their fontconfig setups into the build folder).
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The fontconfig setup of the packaged fonts and the fixtures.
inline constexpr char kTestFontsConf[] = GLYPHORN_TEST_FONTS_CONF;
// The fontconfig setup of the packaged fonts alone, where a test needs the fixtures unknown.
inline constexpr char kPackagedFontsConf[] = GLYPHORN_PACKAGED_FONTS_CONF;

// Gives this process, and every program it starts, the test fonts and no desktop theme of the
// machine's (a theme brings its own font and style): call it first in main, before Qt or
// fontconfig is started. A test that wants a theme sets one after this.
inline void useTestFonts() {
    qputenv("FONTCONFIG_FILE", QByteArray(kTestFontsConf));
    for (const char *name : {"FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "QT_QPA_PLATFORMTHEME",
                             "QT_STYLE_OVERRIDE", "QT_FONT_DPI"})
        qunsetenv(name);
}

// The main of a test on the test fonts: the application of class Application as QTEST_MAIN makes
// it, then setup (a statement, or nothing), then TestObject run (the file includes QTest).
#define GLYPHORN_TEST_MAIN(Application, TestObject, setup)                                         \
    int main(int argc, char *argv[]) {                                                             \
        useTestFonts();                                                                            \
        Application app(argc, argv);                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        setup TestObject test;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// The main of a test without a window of its own (one that starts the program).
#define GLYPHORN_GUILESS_TEST_MAIN(TestObject) GLYPHORN_TEST_MAIN(QCoreApplication, TestObject, )
