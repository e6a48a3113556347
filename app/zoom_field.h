// The preview's zoom field: "Fit", "1/4x" and "1/2x" below the whole zooms 1x to 8x, stepped
// through in that order.
#pragma once

#include <QSpinBox>
#include <QString>

class ZoomField : public QSpinBox {
public:
    // The values below 1 stand for the zooms under 1x.
    static constexpr int kFit = -2;
    static constexpr int kQuarter = -1;
    static constexpr int kHalf = 0;

    explicit ZoomField(QWidget *parent = nullptr);

    // Returns the shrink factor of value: 0.5 and 0.25 for the halves and quarters, 0 for Fit
    // (its factor depends on what is shown), 1 for the zooms from 1x up.
    static double ShrinkOf(int value);
    // Returns how the box shows value: "Fit", "1/4x", "1/2x", "1x"...
    static QString Text(int value);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
};
