// The file dialogs leave no settings file of the toolkit's in the user's configuration folder:
// a portable copy writes only its own settings. The folder is chosen before the application
// starts, so this program has one test of its own.
#include "tests/window_support.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QTemporaryDir *config = nullptr; // the configuration folder the process is given

} // namespace

class DialogStateTest : public QObject {
    Q_OBJECT

private slots:
    void theFileDialogsWriteNothingOfTheToolkits() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            auto form = startWindow(dir.path());
            QVERIFY(form);
            form->SetSaveOnExit(false);
            for (const char *button : {"OpenGdFont", "ButtonOpenFontFile"}) {
                ModalScript script({[](QWidget *w) {
                    QVERIFY(qobject_cast<QFileDialog *>(w));
                    qobject_cast<QDialog *>(w)->reject();
                }});
                QTest::mouseClick(control<QPushButton>(*form, button), Qt::LeftButton);
                QCOMPARE(script.answered(), 1);
            }
        }
        QCOMPARE(
            QDir(config->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
};

int main(int argc, char *argv[]) {
    useTestFonts();
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    config = &folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    QApplication app(argc, argv);
    UnexpectedModalWatch watch;
    DialogStateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_state_test.moc"
