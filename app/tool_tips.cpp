/*
 * Catches tooltip events across the whole application and shows plain tips itself as escaped HTML,
 * leaving empty and rich ones to Qt.
 */
#include "app/tool_tips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

ToolTipWrapper::ToolTipWrapper(QObject *parent) : QObject(parent) {
    // The QApplication must already exist here; Qt drops the filter when this object is destroyed.
    qApp->installEventFilter(this);
}

QString ToolTipWrapper::Wrapped(const QString &text) {
    if (Qt::mightBeRichText(text))
        return text;
    // Qt wraps a rich-text tooltip at a readable width; a plain one it never wraps.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

bool ToolTipWrapper::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty() ||
        Qt::mightBeRichText(widget->toolTip()))
        return QObject::eventFilter(watched, event);
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), Wrapped(widget->toolTip()),
                       widget);
    // Consuming the event keeps the widget from showing its own unwrapped tip in place of this
    // one.
    return true;
}
