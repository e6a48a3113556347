// The font dialog lists the system's fonts through DirectWrite: with Qt 6.4's GDI font database
// it has been seen to crash as it opens under Wine, reading the missing style of a foundry that
// has none.
#include "app/platform_start.h"

#include <QByteArray>
#include <QtGlobal>

void ChoosePlatformOptions() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=directwrite"));
}
