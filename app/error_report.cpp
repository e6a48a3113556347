/*
 * Shows modal message boxes that block the caller until closed, and writes to standard error where
 * no box is wanted.
 */
#include "app/error_report.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

void showBox(QMessageBox::Icon icon, const QString &text, QWidget *parent) {
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void ShowMessage(const QString &text, QWidget *parent) {
    showBox(QMessageBox::NoIcon, text, parent);
}

bool AskYesNo(const QString &question, QWidget *parent) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box counts as No, so only Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

void ShowErrorReport(const QString &text, QWidget *parent) {
    // Trimmed first, so a trailing newline can't hide a full stop: "Failed.\n" becomes "Failed.",
    // "Failed" gains one, and empty text becomes ".".
    QString message = text.trimmed();
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    showBox(QMessageBox::Critical, message, parent);
}

void ReportQuietly(const std::string &message) {
    std::fprintf(stderr, "glyphorn: %s\n", message.c_str());
    std::fflush(stderr);
}
