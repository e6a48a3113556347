// Glyphorn: turns a font into a GD bitmap font file.
#include "app/signal_close.h"
#include "app/unit1.h"
#include "graphics/font_config.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char *argv[]) {
    // A font configuration fontconfig would wait on or read without end (a pipe, a device) reaches
    // neither Qt nor the program's own font lookup: the window starts with the default one.
    const std::string fontConfigProblem = FontConfigFileProblem();
    if (!fontConfigProblem.empty()) {
        std::fprintf(stderr, "glyphorn: %s The default font configuration is used.\n",
                     fontConfigProblem.c_str());
        qunsetenv("FONTCONFIG_FILE");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphorn"));

    // SIGTERM and SIGINT close the window as the user would, so the settings are saved. The
    // watch outlives the window, so a signal during the final save does not cut it short.
    TForm1 *window = nullptr;
    std::unique_ptr<SignalClose> closeOnSignal;
    try {
        closeOnSignal = std::make_unique<SignalClose>([&window] { CloseForSignal(window); });
    } catch (const std::exception &e) {
        // The program still works; only a logout may then end it without saving.
        qWarning("%s", e.what());
    }

    TForm1 Form1;
    window = &Form1;
    // A file the program is opened with (from a file manager): a .gdf is shown, a font is used.
    if (argc > 1)
        Form1.OpenAtStart(QFile::decodeName(argv[1]));
    Form1.show();
    const int result = app.exec();
    window = nullptr;
    return result;
}
