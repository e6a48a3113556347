// Driving the main window from a test: its controls by object name, as Qt's own tests reach a
// widget's children, starting it on a folder, and answering the save dialog.
#pragma once

#include "app/unit1.h"
#include "tests/modal.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Returns window's child of type T called name; a missing control ends the test program, naming
// it, as no test can go on without it.
template <class T> T *control(const QWidget &window, const char *name) {
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the window has no control \"%s\" of the expected type", name);
    return found;
}

// Changes the window's font through change, as a font dialog would.
void changeFont(TForm1 &form, const std::function<void(TFont &)> &change);

// Opens the window on appDir as the program does, with a launcher that starts nothing, and waits
// for its first activation; gives nothing when it never comes.
std::unique_ptr<TForm1> startWindow(const QString &appDir);

// Chooses filter in the save dialog's type list, then types name and confirms (chooseFile).
ModalScript::Answer saveWithFilter(const QString &filter, const QString &name);

// Whether the packaged faces the face-choice tests open are installed: Carlito's files and the
// variable Inter (fonts-crosextra-carlito, fonts-inter-variable).
bool packagedFacesInstalled();
// Returns the font file of a face-choice row: file itself, or for "carlito.ttc" a collection of
// Carlito's four files made in folder.
QString packagedFaceFile(const QString &file, const QString &folder);

class QFileDialog;
// Types name into the file dialog's name box, waits until the dialog keeps it and confirms it as
// its Open or Save button does; fails the test when the dialog does not take it. Every test that
// picks a file in a dialog does it through this.
void chooseFile(QFileDialog *dialog, const QString &name);

// Sets or unsets environment variables and the working folder for a scope, as a window started
// by another user or in another place would find them, and puts the old ones back at its end.
class ScopedEnvironment {
public:
    ScopedEnvironment();
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

    // Gives the variable name the value value, or unsets it when value is null.
    void set(const char *name, const QByteArray &value);
    // Gives the process the home folder home with its configuration in config, or, when home is
    // empty, neither.
    void setHome(const QString &home, const QString &config);

private:
    std::map<QByteArray, std::optional<QByteArray>> saved_; // nothing: the variable was unset
    QString workingFolder_;
};
