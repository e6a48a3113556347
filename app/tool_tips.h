// Tooltips that wrap: a long tooltip is shown as lines of a readable width instead of one line
// across the screen.
#pragma once

#include <QObject>

class ToolTipWrapper : public QObject {
public:
    // Wraps every plain tooltip the application shows while it lives (owned by parent).
    explicit ToolTipWrapper(QObject *parent);

    // Returns text as a tooltip that wraps: rich text keeping text's line breaks; rich text is
    // returned as it is.
    static QString Wrapped(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
