// Loading and saving the window's settings in "settings.ini".
#include "unit1.h"

void TForm1::LoadSettings() {}

void TForm1::SaveSettings() {}
