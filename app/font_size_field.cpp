#include "app/font_size_field.h"

#include "app/status_line.h"
#include "graphics/font.h"

#include <QFontDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Whole sizes of up to seven digits can be typed; one out of range stays in the field, to be
// said and corrected, instead of being cut at the keyboard.
class SizeValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override {
        if (input.size() > 7)
            return Invalid;
        for (const QChar c : input)
            if (!c.isDigit())
                return Invalid;
        const int points = input.toInt();
        return points >= 1 && points <= kMaxPoints ? Acceptable : Intermediate;
    }
};

} // namespace

FontSizeField::FontSizeField(QFontDialog &chooser, QLabel &note, QPushButton &ok)
    : QObject(&chooser), note_(note), ok_(ok) {
    // The chooser's size field is the one line it gives a number validator.
    for (QLineEdit *edit : chooser.findChildren<QLineEdit *>())
        if (qobject_cast<const QIntValidator *>(edit->validator()))
            edit_ = edit;
    note_.setText(
        QStringLiteral("The size is a whole number of points from 1 to %1.").arg(kMaxPoints));
    QPalette red = note_.palette();
    red.setColor(QPalette::WindowText, WarningColour(red));
    note_.setPalette(red);
    note_.hide();
    if (!edit_)
        return;
    edit_->setObjectName(QStringLiteral("sizeEdit"));
    edit_->setValidator(new SizeValidator(edit_));
    connect(edit_, &QLineEdit::textChanged, this, [this] { check(); });
    check();
}

void FontSizeField::check() {
    const bool inRange = edit_->hasAcceptableInput();
    note_.setVisible(!inRange);
    ok_.setEnabled(inRange);
}
