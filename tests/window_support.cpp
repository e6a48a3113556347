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
        QVERIFY(dialog);
        QVERIFY2(dialog->nameFilters().contains(filter),
                 qPrintable(dialog->nameFilters().join('|')));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        const int index = types->findText(filter);
        QVERIFY2(index >= 0, qPrintable(filter));
        types->setCurrentIndex(index);
        emit types->activated(index);
        emit types->textActivated(filter);
        chooseFileName(dialog, name);
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

void chooseFileName(QFileDialog *dialog, const QString &name) {
    const QString wanted = QFileInfo(name).absoluteFilePath();
    const auto chosen = [dialog, &wanted] {
        const QStringList files = dialog->selectedFiles();
        if (files.size() != 1)
            return false;
        // A name without an extension is given with the dialog's default one.
        const QString file = QFileInfo(files.constFirst()).absoluteFilePath();
        return file == wanted || file == wanted + QLatin1Char('.') + dialog->defaultSuffix();
    };
    // Typed into the name box, which keeps the focus as it does while a person types: the dialog
    // puts a name of its own there only while the box has no focus (once it has read its folder,
    // Qt 6.8 selects the name it was opened with again).
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    dialog->activateWindow();
    // Kept through two looks 50 ms apart, within 30 seconds. Nothing runs between the last look
    // and the caller's next step, so what the dialog then takes is what was seen.
    int kept = 0;
    for (int look = 0; look < 600; ++look) {
        if (!chosen()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->setText(wanted);
            kept = 0;
        } else if (++kept == 2) {
            break;
        }
        QTest::qWait(50);
    }
    QVERIFY2(chosen(), qPrintable(dialog->selectedFiles().join(QLatin1Char('|'))));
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
