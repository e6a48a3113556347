// The main window's layout: rows of controls from top to bottom, each row's controls from left
// to right at the width they ask for, so no label, button or list entry is ever cut off.
#pragma once

#include <QList>
#include <QSize>

#include <vector>

class QBoxLayout;
class QWidget;

// One row of the window. A null widget stands for the free room of the row: what follows it
// goes to the right edge. A row without one leaves its free room at the right.
struct FormRow {
    QList<QWidget *> widgets;
    bool grows = false; // the row takes the height the others leave (the preview)
    bool fills = false; // its one widget is as wide as the window
};

// Lays rows out on window, spacing pixels apart, with the tab order along the rows, and returns
// the layout (owned by window).
QBoxLayout *LayOutForm(QWidget &window, const std::vector<FormRow> &rows, int spacing);

// Returns the smallest size of the window's inside at which every row shows its controls whole
// and the growing row is growingHeight high.
QSize LeastFormSize(QBoxLayout &layout, const QWidget &growing, int growingHeight);
