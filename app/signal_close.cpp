#include "app/signal_close.h"

#include "app/unit1.h"

#include <QCoreApplication>

void CloseForSignal(TForm1 *window) {
    const bool saved = !window || window->closeQuietly();
    // Unlike quit(), exit() also ends the loop of a dialog or message box.
    QCoreApplication::exit(saved ? 0 : 1);
}
