// On X11 and Wayland the window system's defaults serve the program as they are.
#include "app/platform_start.h"

void ChoosePlatformOptions() {}
