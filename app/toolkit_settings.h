// The toolkit's own settings: Qt's file dialogs keep their last folder and sidebar in a settings
// file of Qt's ("QtProject.conf" in the user's configuration folder), which a portable copy must
// not leave behind. The program keeps the save folder in its own settings instead.
#pragma once

// Makes the settings Qt keeps for itself go nowhere for the rest of the run.
void KeepNoToolkitSettings();
