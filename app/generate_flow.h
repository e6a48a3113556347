// "Generate fontfile": refuses a font that gives no pixels, asks about very large files, asks for
// the file name (another one where it names the font file in use, and whether to replace it),
// writes the file while the window keeps drawing, and holds a close of the window until the file is
// complete.
#pragma once

#include "app/save_dialog.h"
#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QPushButton;
class QWidget;

class GenerateFlow : public QObject {
public:
    // What would be written now: the font, its cell and its codes.
    struct Choice {
        TFont font;
        CellChoice cell;
        GdCodeRange codes;
    };

    // Asks its questions over window with saveDialog (both owned by the caller); busyChanged is
    // called with true before a file is written and with false once it is done. Creates the
    // "Copy command" button ("ButtonCopyCommand") as a child of window, which copies the command
    // line that writes the file of the choice current gives.
    GenerateFlow(QWidget &window, TSaveDialog &saveDialog,
                 std::function<void(bool busy)> busyChanged, std::function<Choice()> current);

    QPushButton *CommandButton() const { return commandButton_; }
    // Returns the name the save dialog proposes for font: the family really drawn, then ".gdf".
    static QString ProposedName(const TFont &font);

    // Returns the folder the save dialog opens in, and replaces it.
    const QString &SaveFolder() const { return saveFolder_; }
    void SetSaveFolder(const QString &folder) { saveFolder_ = folder; }

    // Returns true while a file is being written.
    bool Busy() const { return busy_; }

    // Runs the whole flow for the glyphs of chars (the characters of codes) in font, cut to cell;
    // throws the writer's error naming the file when it cannot be written.
    void Run(const TFont &font, const std::string &chars, const CellChoice &cell,
             const GdCodeRange &codes);

    // Returns true when a close of the window must wait for the file being written; the window
    // is closed once the file is complete.
    bool HoldClose();

private:
    bool fontIsWorthWriting(const TFont &font, const std::string &chars, const CellChoice &cell,
                            const GdCodeRange &codes);
    // Asks for the name of the file to write until one is given that replaces neither the font
    // file in use nor, for C source, its own header; returns false when the user cancels.
    bool askFileName(const TFont &font, QString &fileName);
    // Returns why writing fileName for font must be refused (it is the font file in use, or the
    // C source and its header are one file), or an empty string.
    QString clashOf(const TFont &font, const QString &fileName) const;
    void write(const TFont &font, const CellChoice &cell, const GdCodeRange &codes,
               const QString &fileName);

    QWidget &window_;
    TSaveDialog &saveDialog_;
    std::function<void(bool)> busyChanged_;
    std::function<Choice()> current_;
    QPushButton *commandButton_ = nullptr;
    QString saveFolder_;
    bool busy_ = false;
    bool closeRequested_ = false;
};
