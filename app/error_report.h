// Message boxes of the program and the one place where handler errors are reported.
#pragma once

#include <QString>

#include <exception>
#include <string>
#include <utility>

class QWidget;

// Shows text in a modal message box with the application title and one OK button.
void ShowMessage(const QString &text, QWidget *parent = nullptr);

// Asks question in a modal message box with Yes and No (No the default); returns true for Yes.
bool AskYesNo(const QString &question, QWidget *parent = nullptr);

// Shows the standard error report: the error's text (with a full stop added when it has none),
// the application title, an error icon and one OK button.
void ShowErrorReport(const QString &text, QWidget *parent = nullptr);

// Reports message on standard error as "glyphorn: message", for errors nobody is there to see in
// a message box.
void ReportQuietly(const std::string &message);

// Runs handler and reports any exception it throws, so that no error leaves a Qt slot; returns
// false when it failed.
template <class Handler> bool RunGuarded(Handler &&handler, QWidget *parent = nullptr) {
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception &e) {
        ShowErrorReport(QString::fromLocal8Bit(e.what()), parent);
    } catch (...) {
        ShowErrorReport(QStringLiteral("Unknown error"), parent);
    }
    return false;
}
