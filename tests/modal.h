// Answers the modal dialogs and message boxes a test's action opens, so no test hangs on one.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

// Waits (by polling, up to timeoutMs) for the next modal widget to open while the test's action
// runs, then calls answer on it once. Construct before the action that opens the dialog.
class ModalAnswer : public QObject {
public:
    explicit ModalAnswer(std::function<void(QWidget *)> answer, int timeoutMs = 5000)
        : answer_(std::move(answer)) {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this, timeoutMs] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != ignored_) {
                timer_.stop();
                answered_ = true;
                answer_(modal);
            } else if (clock_.elapsed() > timeoutMs) {
                timer_.stop();
            }
        });
        ignored_ = QApplication::activeModalWidget();
        timer_.start();
    }

    // Returns true once a modal widget was found and answered.
    bool answered() const { return answered_; }

private:
    std::function<void(QWidget *)> answer_;
    QTimer timer_;
    QElapsedTimer clock_;
    QWidget *ignored_ = nullptr;
    bool answered_ = false;
};

// What a message box showed before the test closed it.
struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Closes the next message box with OK and records what it showed into seen.
inline std::function<void(QWidget *)> acceptMessage(SeenMessage &seen) {
    return [&seen](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        seen = {box->windowTitle(), box->text(), box->icon()};
        box->button(QMessageBox::Ok)->click();
    };
}
