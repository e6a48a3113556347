#include "app/status_line.h"

#include <QPainter>
#include <QStyle>

StatusLine::StatusLine(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void StatusLine::Show(const QString &before, const QString &name, const QString &after, bool warn,
                      const QString &tip) {
    before_ = before;
    name_ = name;
    after_ = after;
    const QString whole = before + name + after;
    setText(whole);
    setToolTip(tip.isEmpty() ? whole : whole + QLatin1Char('\n') + tip);
    // A palette, not a style sheet: a style sheet would give the line the application's font
    // instead of the window's.
    QPalette colours;
    if (warn)
        colours.setColor(QPalette::WindowText, kWarningColour);
    setPalette(colours);
    update();
}

QString StatusLine::Shown() const {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    const QString ellipsis(QChar(0x2026));
    const auto width = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    const QString name = name_.isEmpty() ? QString() : ellipsis;
    // The first that fits: the whole line; the name shortened; the name cut to an ellipsis and
    // the text before it shortened in its middle; the figures alone; else the whole line cut in
    // its middle, so that the name's start stays in sight with the end of the figures (a .gdf
    // of an absurd size has a long line of them).
    const QString candidates[] = {
        before_ + name_ + after_,
        before_ + metrics.elidedText(name_, Qt::ElideRight, room - width(before_ + after_)) +
            after_,
        metrics.elidedText(before_, Qt::ElideMiddle, room - width(name + after_)) + name + after_,
        name + after_,
    };
    for (const QString &candidate : candidates)
        if (width(candidate) <= room)
            return candidate;
    return metrics.elidedText(before_ + name_ + after_, Qt::ElideMiddle, room);
}

void StatusLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          Shown(), foregroundRole());
}
