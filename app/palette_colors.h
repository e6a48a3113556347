// The window's system colours: clWindowText and the rest as the application's palette has them.
#pragma once

// Makes ColorToRGB resolve system colours from the running QGuiApplication's palette from now
// on; indexes the palette has no role for, or a call without such an application, keep the
// classic scheme.
void usePaletteSystemColors();
