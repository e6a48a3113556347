// Answers the modal dialogs and message boxes a test's action opens, so no test hangs on one.
#pragma once

#include "tests/test_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers the modal widgets that open while a test's action runs, in order: the first answer
// goes to the first modal widget, the next one to the modal widget that opens after it has
// closed, and so on. Construct it before the action; polling stops after timeoutMs, which is
// generous: on a busy machine a box can open long after the action started (a save waits for
// the disk before it reports a failure).
class ModalScript : public QObject {
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalScript(std::initializer_list<Answer> answers, int timeoutMs = 60000)
        : answers_(answers) {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this, timeoutMs] { poll(timeoutMs); });
        timer_.start();
    }

    // Returns how many modal widgets have been answered.
    int answered() const { return answered_; }

private:
    void poll(int timeoutMs) {
        QWidget *modal = QApplication::activeModalWidget();
        const bool lastStillOpen = last_ && last_->isVisible() && modal == last_;
        if (modal && modal->isVisible() && !lastStillOpen && !answers_.empty()) {
            last_ = modal;
            Answer answer = answers_.front();
            answers_.pop_front();
            ++answered_;
            answer(modal);
        }
        if (answers_.empty() || clock_.elapsed() > timeoutMs)
            timer_.stop();
    }

    std::deque<Answer> answers_;
    QTimer timer_;
    QElapsedTimer clock_;
    QPointer<QWidget> last_;
    int answered_ = 0;
};

// The main of a test of the window: the test fonts and the application as QTEST_MAIN makes it.
#define GLYPHORN_WINDOW_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char *argv[]) {                                                             \
        useTestFonts();                                                                            \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// What a message box showed before the test closed it.
struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Records what the next message box shows into seen, then closes it with OK.
inline ModalScript::Answer acceptMessage(SeenMessage &seen) {
    return [&seen](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        seen = {box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())};
        box->button(QMessageBox::Ok)->click();
    };
}

// Answers the next question box with button (Yes or No).
inline ModalScript::Answer answerQuestion(QMessageBox::StandardButton button) {
    return [button](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(button)->click();
    };
}
