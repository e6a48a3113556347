#include "app/status_line.h"

#include "graphics/color.h"

#include <QPainter>
#include <QStyle>

namespace {

TColor direct(const QColor &c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

} // namespace

QColor WarningColour(const QPalette &palette) {
    const QColor background = palette.color(QPalette::Window);
    // White or black, whichever contrasts more, is at least 4.58:1 from any background: mixed
    // towards it in twentieths, the red gets there.
    const bool dark =
        ContrastRatio(clWhite, direct(background)) > ContrastRatio(clBlack, direct(background));
    const QColor towards = dark ? QColor(Qt::white) : QColor(Qt::black);
    QColor red = kWarningColour;
    for (int step = 1; step <= 20 && ContrastRatio(direct(red), direct(background)) < 4.5; ++step) {
        const double t = step / 20.0;
        red = QColor::fromRgbF(
            float(kWarningColour.redF() + (towards.redF() - kWarningColour.redF()) * t),
            float(kWarningColour.greenF() + (towards.greenF() - kWarningColour.greenF()) * t),
            float(kWarningColour.blueF() + (towards.blueF() - kWarningColour.blueF()) * t));
    }
    return red;
}

StatusLine::StatusLine(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void StatusLine::Show(const QString &before, const QString &name, const QString &after, bool warn,
                      const QString &tip) {
    before_ = before;
    name_ = name;
    after_ = after;
    const QString whole = before + name + after;
    setText(aside_.isEmpty() ? whole : aside_);
    setToolTip(tip.isEmpty() ? whole : whole + QLatin1Char('\n') + tip);
    // A palette, not a style sheet: a style sheet would give the line the application's font
    // instead of the window's.
    QPalette colours;
    if (warn)
        colours.setColor(QPalette::WindowText, WarningColour(colours));
    setPalette(colours);
    update();
}

void StatusLine::ShowAside(const QString &text) {
    aside_ = text;
    setText(aside_.isEmpty() ? before_ + name_ + after_ : aside_);
    update();
}

QString StatusLine::Shown() const {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    if (!aside_.isEmpty())
        return metrics.elidedText(aside_, Qt::ElideRight, room);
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
    // A glyph described is no warning, whatever the line says otherwise.
    style()->drawItemText(&painter, contentsRect(), int(alignment()),
                          aside_.isEmpty() ? palette() : QPalette(), isEnabled(), Shown(),
                          foregroundRole());
}
