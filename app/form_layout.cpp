/*
 * Turns rows of widgets into nested box layouts with a matching tab order, and derives the
 * window's least size from the finished layout.
 */
#include "app/form_layout.h"

#include <QBoxLayout>
#include <QWidget>

QBoxLayout *LayOutForm(QWidget &window, const std::vector<FormRow> &rows, int spacing) {
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (const FormRow &row : rows) {
        // A filling row of several widgets is laid out like any other row.
        if (row.fills && row.widgets.size() == 1) {
            column->addWidget(row.widgets.front(), row.grows ? 1 : 0);
            continue;
        }
        auto *line = new QHBoxLayout;
        line->setSpacing(spacing + 1);
        bool stretched = false;
        for (QWidget *widget : row.widgets) {
            if (widget) {
                line->addWidget(widget);
            } else {
                line->addStretch(1);
                stretched = true;
            }
        }
        if (!stretched)
            line->addStretch(1);
        column->addLayout(line, row.grows ? 1 : 0);
    }
    // Tab goes as the eye reads: along each row, row after row.
    QWidget *previous = nullptr;
    for (const FormRow &row : rows)
        for (QWidget *widget : row.widgets)
            if (widget && (widget->focusPolicy() & Qt::TabFocus)) {
                // Null entries and widgets that don't take Tab never become previous, so the chain
                // links straight across them.
                if (previous)
                    QWidget::setTabOrder(previous, widget);
                previous = widget;
            }
    return column;
}

// Swaps growing's minimum height for growingHeight, which holds while growing sets its row's
// height: 500 least, 100 minimum and 240 wanted give 640.
QSize LeastFormSize(QBoxLayout &layout, const QWidget &growing, int growingHeight) {
    layout.activate();
    const QSize least = layout.minimumSize();
    return {least.width(), least.height() - growing.minimumHeight() + growingHeight};
}
