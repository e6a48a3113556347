// Answers the modal dialogs and message boxes a test's action opens, so no test hangs on one, and
// fails a test at once on a modal widget it did not expect.
#pragma once

#include "tests/test_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

// Returns what the modal widget w shows, for a failure message: its kind and title, and a message
// box's text and details or another dialog's labels.
inline QString describeModal(const QWidget *w) {
    if (!w)
        return QStringLiteral("no modal widget");
    QStringList texts;
    if (const auto *box = qobject_cast<const QMessageBox *>(w)) {
        texts << box->text() << box->informativeText();
    } else if (const auto *files = qobject_cast<const QFileDialog *>(w)) {
        texts << files->directory().absolutePath() << files->selectedFiles();
    } else {
        for (const QLabel *label : w->findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
    }
    texts.removeAll(QString());
    return QStringLiteral("%1 \"%2\" (%3): \"%4\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(), w->objectName(),
             texts.join(QStringLiteral("\" \"")));
}

// Closes the modal widget w as Escape would, so that the code that opened it goes on.
inline void closeModal(QWidget *w) {
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
    if (w->isVisible())
        w->close();
}

// Answers the modal widgets that open while a test's action runs, in order: the first answer
// goes to the first modal widget, the next one to the modal widget that opens after it has
// closed, and so on. Construct it before the action; polling stops after timeoutMs, which is
// generous: on a busy machine a box can open long after the action started (a save waits for
// the disk before it reports a failure). An answer that fails its test leaves its widget to be
// closed here, so the test goes on to its end instead of waiting for it.
class ModalScript : public QObject {
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalScript(std::initializer_list<Answer> answers, int timeoutMs = 60000)
        : answers_(answers) {
        live().push_back(this);
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this, timeoutMs] { poll(timeoutMs); });
        timer_.start();
    }
    ~ModalScript() override { live().erase(std::find(live().begin(), live().end(), this)); }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    // Returns how many modal widgets have been answered.
    int answered() const { return answered_; }

    // Returns whether a script is waiting for a modal widget to answer: it has answers left, has
    // not timed out and is not inside an answer now (a widget that opens within an answer is not
    // the script's next one, as its own answer waits for it to close).
    static bool anyWaiting() {
        return std::any_of(live().begin(), live().end(), [](const ModalScript *s) {
            return !s->answers_.empty() && s->timer_.isActive() && !s->answering_;
        });
    }
    // Returns whether w is a widget a script has answered and is still open.
    static bool answeredStillOpen(const QWidget *w) {
        return std::any_of(live().begin(), live().end(),
                           [w](const ModalScript *s) { return s->last_ == w && w->isVisible(); });
    }

private:
    static std::vector<ModalScript *> &live() {
        static std::vector<ModalScript *> scripts;
        return scripts;
    }

    void poll(int timeoutMs) {
        QWidget *modal = QApplication::activeModalWidget();
        const bool lastStillOpen = last_ && last_->isVisible() && modal == last_;
        if (modal && modal->isVisible() && !lastStillOpen && !answers_.empty()) {
            last_ = modal;
            Answer answer = answers_.front();
            answers_.pop_front();
            ++answered_;
            answering_ = true;
            answer(modal);
            answering_ = false;
            if (QTest::currentTestFailed() && last_ && last_->isVisible())
                closeModal(last_);
        }
        if (answers_.empty() || clock_.elapsed() > timeoutMs)
            timer_.stop();
    }

    std::deque<Answer> answers_;
    QTimer timer_;
    QElapsedTimer clock_;
    QPointer<QWidget> last_;
    int answered_ = 0;
    bool answering_ = false;
};

// Fails the running test function as soon as a modal widget opens that no ModalScript is waiting
// for, naming what it shows, and closes it, so the test ends at once instead of waiting for its
// time limit on a question nobody answers. A widget a script answered that stays open more than
// kLeftOpenMs (an answer that clicked OK on a dialog that refused it) fails the same way.
class UnexpectedModalWatch : public QObject {
public:
    static constexpr int kLeftOpenMs = 10000;

    UnexpectedModalWatch() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

private:
    void poll() {
        QWidget *modal = QApplication::activeModalWidget();
        if (reported_ && (reported_ != modal || !modal->isVisible()))
            reported_ = nullptr;
        if (!modal || !modal->isVisible() || ModalScript::anyWaiting()) {
            seen_ = nullptr;
            return;
        }
        QString why;
        if (!ModalScript::answeredStillOpen(modal)) {
            why = QStringLiteral("a modal widget no test answers opened: ");
        } else if (seen_ != modal) {
            seen_ = modal;
            since_.start();
            return;
        } else if (since_.elapsed() > kLeftOpenMs) {
            why = QStringLiteral("a modal widget stayed open after its answer: ");
        } else {
            return;
        }
        // One that does not close is reported once and closed again at every look.
        const bool reported = reported_ == modal;
        closeModal(modal);
        seen_ = nullptr;
        if (reported)
            return;
        reported_ = modal;
        const QByteArray message = (why + describeModal(modal)).toUtf8();
        if (QTest::currentTestFunction())
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        else
            qWarning("%s", message.constData());
    }

    QTimer timer_;
    QPointer<QWidget> seen_, reported_;
    QElapsedTimer since_;
};

// The main of a test of the window: the test fonts, the application as QTEST_MAIN makes it, and
// the watch on modal widgets no test answers.
#define GLYPHORN_WINDOW_TEST_MAIN(TestObject)                                                      \
    GLYPHORN_TEST_MAIN(QApplication, TestObject, UnexpectedModalWatch watch;)

// What a message box showed before the test closed it.
struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Returns w as a message box with button, or fails the test naming what w is.
inline QMessageBox *messageBoxWith(QWidget *w, QMessageBox::StandardButton button) {
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box || !box->button(button)) {
        const char *name = QMetaEnum::fromType<QMessageBox::StandardButtons>().valueToKey(button);
        QTest::qFail(
            qPrintable(
                QStringLiteral("expected a message box with %1, got ").arg(QLatin1String(name)) +
                describeModal(w)),
            __FILE__, __LINE__);
        return nullptr;
    }
    return box;
}

// Records what the next message box shows into seen, then closes it with OK.
inline ModalScript::Answer acceptMessage(SeenMessage &seen) {
    return [&seen](QWidget *w) {
        if (QMessageBox *box = messageBoxWith(w, QMessageBox::Ok)) {
            seen = {box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())};
            box->button(QMessageBox::Ok)->click();
        }
    };
}

// Answers the next question box with button (Yes or No).
inline ModalScript::Answer answerQuestion(QMessageBox::StandardButton button) {
    return [button](QWidget *w) {
        if (QMessageBox *box = messageBoxWith(w, button))
            box->button(button)->click();
    };
}
