#include "tests/window_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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
        dialog->selectFile(name);
        QMetaObject::invokeMethod(dialog, "accept");
    };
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
