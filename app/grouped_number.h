// Numbers as the window shows them.
#pragma once

#include <QString>

// Returns n with its digits grouped in the user's locale ("89,392" in English).
QString GroupedNumber(qint64 n);
