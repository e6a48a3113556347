#include "tests/window_support.h"

#include "tests/packaged_fonts.h"
#include "tests/test_files.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

void changeFont(TForm1 &form, const std::function<void(TFont &)> &change) {
    TFont font = form.Font();
    change(font);
    form.SetFont(font);
}

std::unique_ptr<TForm1> startWindow(const QString &appDir) {
    auto form = std::make_unique<TForm1>(appDir);
    form->SetLauncher([](const QString &, const QString &) {});
    form->show();
    // Generous: a busy machine may take many times longer than an idle one.
    if (!QTest::qWaitFor([&] { return form->IsActivated(); }, 30000)) {
        form->SetSaveOnExit(false);
        return nullptr;
    }
    return form;
}

ModalScript::Answer saveWithFilter(const QString &filter, const QString &name) {
    return [filter, name](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY2(dialog, qPrintable(describeModal(w)));
        QVERIFY2(dialog->nameFilters().contains(filter),
                 qPrintable(dialog->nameFilters().join('|')));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        const int index = types->findText(filter);
        QVERIFY2(index >= 0, qPrintable(filter));
        types->setCurrentIndex(index);
        emit types->activated(index);
        emit types->textActivated(filter);
        chooseFile(dialog, name);
    };
}

void chooseFile(QFileDialog *dialog, const QString &name) {
    const QString wanted = QFileInfo(name).absoluteFilePath();
    const auto chosen = [dialog, &wanted] {
        const QStringList files = dialog->selectedFiles();
        if (files.size() != 1)
            return false;
        // A name without an extension is given with the dialog's default one.
        const QString file = QFileInfo(files.constFirst()).absoluteFilePath();
        return file == wanted || file == wanted + QLatin1Char('.') + dialog->defaultSuffix();
    };
    // The dialog writes a name into its name box only while the box has no focus, and the box
    // takes the focus once the dialog is active (Qt 6.4 and 6.8 alike): a selectFile() after that
    // leaves the box as it was, so whether a test's selectFile() took effect depended on how soon
    // its answer came. A name the dialog selects in its list (the one a save dialog was opened
    // with, once its folder is read) is put into the box too, beside a name typed while the box
    // had no focus. So the name is typed with the focus in the box, as a person types it.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // Kept, with the focus in the box, through two looks 50 ms apart, within 30 seconds. Nothing
    // runs between the last look and the confirmation, so what the dialog takes is what was seen.
    int kept = 0;
    for (int look = 0; look < 600 && kept < 2; ++look) {
        if (!edit->hasFocus()) {
            dialog->activateWindow();
            edit->setFocus(Qt::OtherFocusReason);
            kept = 0;
        }
        if (!chosen()) {
            // Cleared first: the box's text changing is what makes the dialog drop a name
            // selected in its list, and the same text again would not change it.
            edit->clear();
            edit->setText(wanted);
            kept = 0;
        } else if (edit->hasFocus()) {
            ++kept;
        }
        if (kept < 2)
            QTest::qWait(50);
    }
    QVERIFY2(edit->hasFocus(), "the file dialog's name box never had the focus");
    QVERIFY2(chosen(), qPrintable(dialog->selectedFiles().join(QLatin1Char('|'))));
    QMetaObject::invokeMethod(dialog, "accept");
    QVERIFY2(!dialog->isVisible(),
             qPrintable(QStringLiteral("the file dialog stayed open with \"%1\" in its name box")
                            .arg(edit->text())));
}

ScopedEnvironment::ScopedEnvironment() : workingFolder_(QDir::currentPath()) {}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto &[name, value] : saved_)
        value ? qputenv(name.constData(), *value) : qunsetenv(name.constData());
    QDir::setCurrent(workingFolder_);
}

void ScopedEnvironment::set(const char *name, const QByteArray &value) {
    if (saved_.find(name) == saved_.end())
        saved_[name] =
            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

void ScopedEnvironment::setHome(const QString &home, const QString &config) {
    set("HOME", home.isEmpty() ? QByteArray() : QFile::encodeName(home));
    set("XDG_CONFIG_HOME", home.isEmpty() ? QByteArray() : QFile::encodeName(config));
}

bool packagedFacesInstalled() {
    return QFile::exists(QStringLiteral("/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf")) &&
           InstalledInter().has_value();
}

QString packagedFaceFile(const QString &file, const QString &folder) {
    if (file != QLatin1String("carlito.ttc"))
        return file;
    const QString collection = QDir(folder).filePath(file);
    return writeFile(collection, carlitoCollection()) ? collection : QString();
}
