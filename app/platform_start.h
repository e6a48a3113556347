// What the window system needs to know before the application object exists, asked of the
// system the program runs on.
#pragma once

// Sets the window system's start options the program relies on, unless the user has set them
// (QT_QPA_PLATFORM); call before the QApplication is made.
void ChoosePlatformOptions();
