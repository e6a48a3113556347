/*
 * Clears the default locale's omit-separator option, so that digits get grouped.
 */
#include "app/grouped_number.h"

#include <QLocale>

QString GroupedNumber(qint64 n) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}
