#include "error_report.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

void showBox(QMessageBox::Icon icon, const QString &text, QWidget *parent) {
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void ShowMessage(const QString &text, QWidget *parent) {
    showBox(QMessageBox::NoIcon, text, parent);
}

void ShowErrorReport(const QString &text, QWidget *parent) {
    QString message = text.trimmed();
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    showBox(QMessageBox::Critical, message, parent);
}
