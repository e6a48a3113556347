// How the window tests handle dialogs: a file is picked in a file dialog whatever the dialog did
// before the test's answer came, and a modal widget no test answers fails its test at once,
// named, instead of holding it until its time limit. The second is seen from outside: this
// program runs its own ModalVictims functions in a child process and reads their verdicts.
#include "tests/test_files.h"
#include "tests/window_actions.h"
#include "tests/window_support.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char kVictims[] = "GLYPHORN_MODAL_VICTIMS";

// Shows a message box with text and the buttons a question has, as the program asks.
void ask(const QString &text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Glyphorn"), text,
                    QMessageBox::Yes | QMessageBox::No);
    box.exec();
}

// Shows a message box with text and OK, as the program reports.
void tell(const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Glyphorn"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

// Test functions that meet modal widgets the way a faulty program or test would; each must end
// at once, failing with the widget's text, rather than wait.
class ModalVictims : public QObject {
    Q_OBJECT

private slots:
    void anAnsweredBoxPasses() {
        SeenMessage seen;
        ModalScript script({acceptMessage(seen)});
        tell(QStringLiteral("Fontfile generated!"));
        QCOMPARE(seen.text, QStringLiteral("Fontfile generated!"));
    }

    void aQuestionNobodyAnswers() { ask(QStringLiteral("Really replace \"x.gdf\"?")); }

    void aSecondBoxAfterTheAnsweredOne() {
        SeenMessage seen;
        ModalScript script({acceptMessage(seen)});
        tell(QStringLiteral("Fontfile generated!"));
        tell(QStringLiteral("Something else went wrong."));
    }

    void aBoxWhereAFileDialogWasExpected() {
        ModalScript script({chooseFileIn(QStringLiteral("OpenDialog"), QStringLiteral("/x"))});
        ask(QStringLiteral("Are you sure?"));
    }

    void aFileThatIsNotThere() {
        QFileDialog dialog(nullptr, QStringLiteral("Open GD font"));
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setOptions(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        ModalScript script(
            {chooseFileIn(QStringLiteral("OpenDialog"), QStringLiteral("/no-such-folder/x.gdf"))});
        dialog.exec();
    }

    void aBoxItsAnswerLeavesOpen() {
        ModalScript script({[](QWidget *) {}});
        tell(QStringLiteral("Left open."));
    }
};

class WindowSupportTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's file dialog writes a name into its name box only while the box has no focus, which it
    // takes once the dialog is active: selectFile() then leaves the box empty and Open does
    // nothing. A save dialog that proposes a name selects it in its list, and a name typed while
    // the box had no focus is put beside it. Which of these a test met depended on how soon its
    // answer came, so on the machine's load.
    void aFileIsPickedWhateverTheDialogDidFirst_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("focusedFirst");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open, before the dialog is active")
            << false << QString() << false << "target.gdf" << "target.gdf";
        QTest::newRow("open, the name box already focused")
            << false << QString() << true << "target.gdf" << "target.gdf";
        QTest::newRow("open, from another folder, the name box already focused")
            << false << QString() << true << "other/there.gdf" << "other/there.gdf";
        QTest::newRow("save proposing a name, before the dialog is active")
            << true << "f7.gdf" << false << "new" << "new.gdf";
        QTest::newRow("save proposing a name, the name box already focused")
            << true << "f7.gdf" << true << "target.gdf" << "target.gdf";
    }

    void aFileIsPickedWhateverTheDialogDidFirst() {
        QFETCH(bool, save);
        QFETCH(QString, proposed);
        QFETCH(bool, focusedFirst);
        QFETCH(QString, picked);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
        // Enough names that the dialog is still reading the folder when it opens.
        QStringList names = {QStringLiteral("target.gdf"), QStringLiteral("other/there.gdf")};
        for (int i = 0; i < 300; ++i)
            names << QStringLiteral("f%1.gdf").arg(i);
        for (const QString &name : names)
            QVERIFY(writeFile(dir.filePath(name), "font"));

        QFileDialog dialog(nullptr, QStringLiteral("Pick"));
        // The window's own save dialog asks about a file it replaces itself, after the dialog.
        dialog.setOptions(save
                              ? QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite
                              : QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters({QStringLiteral("GD Font (*.gdf)"), QStringLiteral("All files (*)")});
        dialog.setDefaultSuffix(save ? QStringLiteral("gdf") : QString());
        dialog.setDirectory(dir.path());
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        ModalScript script({[&](QWidget *w) {
            if (focusedFirst)
                QVERIFY(QTest::qWaitFor([&] { return edit->hasFocus(); }, 30000));
            chooseFile(qobject_cast<QFileDialog *>(w), dir.filePath(picked));
        }});
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(script.answered(), 1);
        QCOMPARE(dialog.selectedFiles(), QStringList{dir.filePath(expected)});
    }

    // A modal widget nobody waits for fails the test that meets it, naming what it shows; the
    // test ends within seconds instead of at its time limit (here five minutes).
    void aModalWidgetNoTestAnswersFailsItsTestAtOnce_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("failure");
        QTest::newRow("an answered box") << "anAnsweredBoxPasses" << QString();
        QTest::newRow("a question nobody answers")
            << "aQuestionNobodyAnswers"
            << "a modal widget no test answers opened: QMessageBox \"Glyphorn\" (): \"Really "
               "replace \"x.gdf\"?\"";
        QTest::newRow("a second box after the answered one")
            << "aSecondBoxAfterTheAnsweredOne"
            << "a modal widget no test answers opened: QMessageBox \"Glyphorn\" (): "
               "\"Something else went wrong.\"";
        QTest::newRow("a box where a file dialog was expected")
            << "aBoxWhereAFileDialogWasExpected"
            << "QMessageBox \"Glyphorn\" (): \"Are you sure?\"";
        QTest::newRow("a file that is not there")
            << "aFileThatIsNotThere"
            << "a modal widget no test answers opened: QMessageBox \"Open GD font\"";
        QTest::newRow("a box its answer leaves open")
            << "aBoxItsAnswerLeavesOpen"
            << "a modal widget stayed open after its answer: QMessageBox \"Glyphorn\" (): \"Left "
               "open.\"";
    }

    void aModalWidgetNoTestAnswersFailsItsTestAtOnce() {
        QFETCH(QString, function);
        QFETCH(QString, failure);
        QProcess victim;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kVictims), QStringLiteral("1"));
        env.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QStringLiteral("300000"));
        victim.setProcessEnvironment(env);
        victim.start(QCoreApplication::applicationFilePath(), {function});
        // Well within the victim's own limit: a wait this long is the hang being guarded against.
        const bool ended = victim.waitForFinished(120000);
        if (!ended)
            victim.kill();
        const QString output = QString::fromUtf8(victim.readAllStandardOutput());
        QVERIFY2(ended, qPrintable("the test waited for the widget:\n" + output));
        QCOMPARE(victim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(victim.exitCode(), failure.isEmpty() ? 0 : 1);
        if (failure.isEmpty())
            return;
        // The first failure reported is the widget's.
        const QString prefix = QStringLiteral("FAIL!  : ModalVictims::%1() ").arg(function);
        const qsizetype at = output.indexOf(prefix);
        QVERIFY2(at >= 0, qPrintable(output));
        QVERIFY2(output.mid(at + prefix.size()).section(QLatin1Char('\n'), 0, 0).contains(failure),
                 qPrintable(output));
    }
};

int main(int argc, char *argv[]) {
    useTestFonts();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    UnexpectedModalWatch watch;
    if (qEnvironmentVariableIsSet(kVictims)) {
        ModalVictims victims;
        return QTest::qExec(&victims, argc, argv);
    }
    WindowSupportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_support_test.moc"
