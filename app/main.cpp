// Glyphorn: turns an installed font into a GD bitmap font file.
#include "unit1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphorn"));
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
