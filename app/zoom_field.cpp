/*
 * Maps the spin box's consecutive integers to zoom labels and back, so one step moves one zoom.
 * Display and parsing share one label table, and validation tries that table before plain numbers.
 */
#include "app/zoom_field.h"

#include "app/image.h"

namespace {

// Must stay in ascending value order, as the index is value - kFit: kQuarter gives -1 - (-2) = 1,
// "1/4x".
const char *const kBelowOne[] = {"Fit", "1/4x", "1/2x"}; // kFit, kQuarter, kHalf

} // namespace

ZoomField::ZoomField(QWidget *parent) : QSpinBox(parent) {
    setRange(kFit, TImage::kMaxZoom);
    // A new spin box holds 0, which here means 1/2x.
    setValue(1);
}

double ZoomField::ShrinkOf(int value) {
    switch (value) {
    case kFit:
        return 0;
    case kQuarter:
        return 0.25;
    case kHalf:
        return 0.5;
    default:
        return 1;
    }
}

QString ZoomField::textFromValue(int value) const {
    return Text(value);
}

QString ZoomField::Text(int value) {
    if (value < 1)
        return QString::fromLatin1(kBelowOne[value - kFit]);
    return QStringLiteral("%1x").arg(value);
}

int ZoomField::valueFromText(const QString &text) const {
    // Labels go first: "1/4x" parsed as a number would fail and give 0, the value of 1/2x.
    for (int value = kFit; value < 1; ++value)
        if (text.trimmed().compare(QLatin1String(kBelowOne[value - kFit]), Qt::CaseInsensitive) ==
            0)
            return value;
    QString digits = text.trimmed();
    if (digits.endsWith(QLatin1Char('x'), Qt::CaseInsensitive))
        digits.chop(1);
    return digits.toInt();
}

QValidator::State ZoomField::validate(QString &text, int &) const {
    const QString typed = text.trimmed();
    for (const char *word : kBelowOne)
        if (QString::fromLatin1(word).startsWith(typed, Qt::CaseInsensitive))
            return typed.compare(QLatin1String(word), Qt::CaseInsensitive) == 0
                       ? QValidator::Acceptable
                       : QValidator::Intermediate;
    QString digits = typed;
    if (digits.endsWith(QLatin1Char('x'), Qt::CaseInsensitive))
        digits.chop(1);
    // Only a lone "x" gets here; empty text already matched as a prefix of "Fit".
    if (digits.isEmpty())
        return QValidator::Intermediate;
    bool number = false;
    const int value = digits.toInt(&number);
    // A typed 0 or -1 is refused although the box can hold it: zooms below 1x are entered by
    // label.
    return number && value >= 1 && value <= TImage::kMaxZoom ? QValidator::Acceptable
                                                             : QValidator::Invalid;
}
