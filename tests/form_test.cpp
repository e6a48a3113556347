// The main window driven as a user drives it: buttons, dialogs, message boxes and resizing.
#include "fixture_font.h"
#include "gd_font_file.h"
#include "glyphorn_version.h"
#include "modal.h"
#include "unit1.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Types name into the save dialog and confirms it, as a user would.
ModalScript::Answer saveAs(const QString &name) {
    return [name](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        dialog->selectFile(name);
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

ModalScript::Answer cancelDialog() {
    return [](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); };
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray expectedFile(const TFont &font) {
    QByteArray bytes;
    WriteGdFont([&](const void *p,
                    std::size_t n) { bytes.append(static_cast<const char *>(p), qsizetype(n)); },
                font);
    return bytes;
}

} // namespace

class FormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("Glyphorn"));
        QVERIFY(LoadFixtureFont());
    }

    void init() {
        QVERIFY(dir_.isValid());
        form_ = std::make_unique<TForm1>(dir_.path());
        form_->Launch = [](const QString &, const QString &) {};
        form_->FontDialog1->Font = FixtureFont(10);
        form_->show();
        QTRY_VERIFY(form_->Activated);
        form_->FontDialog1->Font = FixtureFont(10);
    }

    void cleanup() {
        form_->SaveOnExit = false;
        form_.reset();
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void startsWithTheDesignWindow() {
        TForm1 fresh(dir_.path());
        QVERIFY(fresh.windowTitle().startsWith(QStringLiteral("Glyphorn " GLYPHORN_VERSION " ")));
        QCOMPARE(fresh.Button1->text(), QStringLiteral("Generate fontfile"));
        QCOMPARE(fresh.Button2->text(), QStringLiteral("Choose font"));
        QCOMPARE(fresh.Button3->text(), QStringLiteral("Reset all settings to default"));
        QCOMPARE(fresh.Chars, GdCharacterSet());
        QCOMPARE(fresh.FontDialog1->Font.Name(), std::string("MS Sans Serif"));
        QCOMPARE(fresh.FontDialog1->Font.Height(), -13);
        QVERIFY(fresh.FontDialog1->Font.Style == TFontStyles{fsBold});
        QCOMPARE(fresh.FontDialog1->Font.Color, clWindowText);
        QVERIFY(fresh.minimumWidth() >= 471 && fresh.minimumHeight() >= 229);
        fresh.SaveOnExit = false;
    }

    void generateWritesTheFileReplacingAnOldOne() {
        const QString target = dir_.filePath(QStringLiteral("out.gdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of the same name");
        old.close();

        // Watches the buttons while the file is being written.
        bool sawGenerating = false, button3Enabled = true;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!form_->Button1->isEnabled()) {
                sawGenerating = true;
                QVERIFY(!form_->Button2->isEnabled());
                button3Enabled = button3Enabled && form_->Button3->isEnabled();
            }
        });
        watch.start(0);

        QString proposed;
        SeenMessage done;
        ModalScript script({[&](QWidget *w) {
                                proposed = qobject_cast<QFileDialog *>(w)->selectedFiles().value(0);
                                saveAs(target)(w);
                            },
                            acceptMessage(done)});
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        watch.stop();

        QCOMPARE(script.answered(), 2);
        QVERIFY2(proposed.endsWith(QStringLiteral("/Glyphorn Fixture.gdf")), qPrintable(proposed));
        QVERIFY(sawGenerating);
        QVERIFY(button3Enabled);
        QCOMPARE(done.text, QStringLiteral("Fontfile generated!"));
        QCOMPARE(done.title, QStringLiteral("Glyphorn"));
        QCOMPARE(done.buttons, 1);
        QCOMPARE(readAll(target), expectedFile(FixtureFont(10)));
        QVERIFY(form_->Button1->isEnabled());
        QVERIFY(form_->Button2->isEnabled());
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"out.gdf"});
    }

    void chosenNameGetsTheExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("upper and lower case kept") << "x.GdF"
                                                   << "x.GdF";
        QTest::newRow("a later extension") << "x.gdf.bak"
                                           << "x.gdf.bak.gdf";
        QTest::newRow("another extension") << "font.txt"
                                           << "font.txt.gdf";
        QTest::newRow("no extension") << "font"
                                      << "font.gdf";
    }

    void chosenNameGetsTheExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        SeenMessage done;
        ModalScript script({saveAs(dir_.filePath(typed)), acceptMessage(done)});
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(done.text, QStringLiteral("Fontfile generated!"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{written});
    }

    void cancellingTheSaveDialogWritesNothing() {
        ModalScript script({cancelDialog()});
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(form_->Button1->isEnabled());
        QVERIFY(form_->Button2->isEnabled());
    }

    void errorsAreReportedAndKeepTheOldFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder cannot hold files") << "plain/x.gdf" << 10 << "Not a directory";
        QTest::newRow("cell too large for GD") << "kept.gdf" << 4000 << "more than GD can load";
    }

    void errorsAreReportedAndKeepTheOldFile() {
        QFETCH(QString, name);
        QFETCH(int, pixelSize);
        QFETCH(QString, reason);
        for (const char *existing : {"plain", "kept.gdf"}) {
            QFile file(dir_.filePath(existing));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        form_->FontDialog1->Font = FixtureFont(pixelSize);
        SeenMessage error;
        ModalScript script({saveAs(dir_.filePath(name)), acceptMessage(error)});
        QTest::mouseClick(form_->Button1, Qt::LeftButton);

        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.title, QStringLiteral("Glyphorn"));
        QVERIFY2(error.text.contains(reason), qPrintable(error.text));
        QVERIFY2(error.text.contains(dir_.filePath(name)), qPrintable(error.text));
        QVERIFY(error.text.endsWith(QLatin1Char('.')));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"kept.gdf", "plain"}));
        QCOMPARE(readAll(dir_.filePath("kept.gdf")), QByteArray("old"));
        QVERIFY(form_->Button1->isEnabled());
        QVERIFY(form_->Button2->isEnabled());
    }

    void confirmingTheFontDialogAppliesTheChoiceAndRedraws() {
        form_->FontDialog1->Font.SetName("DejaVu Sans");
        form_->FontDialog1->Font.Color = clWindowText;
        form_->FontDialog1->Font.Charset = RUSSIAN_CHARSET;
        form_->UpdatePreview();
        const qint64 before = form_->Image1->Picture().cacheKey();
        ModalScript script({[](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
            QVERIFY(fonts);
            QFont chosen(QStringLiteral("Glyphorn Fixture"));
            chosen.setPointSize(15);
            chosen.setUnderline(true);
            fonts->setCurrentFont(chosen);
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        const TFont &font = form_->FontDialog1->Font;
        QCOMPARE(font.Name(), std::string("Glyphorn Fixture"));
        QCOMPARE(font.Size(), 15);
        QVERIFY(font.Style == TFontStyles{fsUnderline});
        QCOMPARE(font.Color, clWindowText);             // no colour picked: the system colour stays
        QCOMPARE(int(font.Charset), int(ANSI_CHARSET)); // a new face takes its first script
        QVERIFY(form_->Image1->Picture().cacheKey() != before);
    }

    void pickingAColourOrScriptChangesOnlyThose() {
        form_->FontDialog1->Font.Color = clWindowText;
        form_->FontDialog1->Font.Charset = ANSI_CHARSET;
        ModalScript script({[](QWidget *w) {
            auto *colors = w->findChild<QComboBox *>(QStringLiteral("colorCombo"));
            const int red = colors->findText(QStringLiteral("Red"));
            colors->setCurrentIndex(red);
            emit colors->activated(red);
            auto *scripts = w->findChild<QComboBox *>(QStringLiteral("scriptCombo"));
            const int western = scripts->findData(int(ANSI_CHARSET));
            scripts->setCurrentIndex(western);
            emit scripts->activated(western);
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(form_->FontDialog1->Font.Color, clRed);
        QCOMPARE(form_->FontDialog1->Font.Name(), std::string("Glyphorn Fixture"));
        QCOMPARE(int(form_->FontDialog1->Font.Charset), int(ANSI_CHARSET));
    }

    void cancellingTheFontDialogChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key in the font list") << true;
    }

    void cancellingTheFontDialogChangesNothing() {
        QFETCH(bool, escape);
        // A redraw still pending from the window's first resize would change the picture.
        QTRY_VERIFY(!form_->TimerResize->isActive());
        const TFont before = form_->FontDialog1->Font;
        const qint64 picture = form_->Image1->Picture().cacheKey();
        ModalScript script({[escape](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>();
            fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
            if (escape)
                QTest::keyClick(fonts->focusWidget() ? fonts->focusWidget() : fonts,
                                Qt::Key_Escape);
            else
                w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        }});
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(form_->FontDialog1->Font == before);
        QCOMPARE(form_->Image1->Picture().cacheKey(), picture);
    }

    // A burst of resizes redraws the preview once, no sooner than 100 ms after the first.
    void resizesWithin100msRedrawOnce() {
        QTRY_VERIFY(!form_->TimerResize->isActive());
        qint64 key = form_->Image1->Picture().cacheKey();
        QElapsedTimer clock;
        clock.start();
        QList<qint64> redrawsAt;
        for (int i = 1; i <= 4; ++i) {
            form_->resize(form_->width() + 10 * i, form_->height() + 5);
            QTest::qWait(15);
        }
        while (clock.elapsed() < 400) {
            QTest::qWait(1);
            if (form_->Image1->Picture().cacheKey() != key) {
                key = form_->Image1->Picture().cacheKey();
                redrawsAt << clock.elapsed();
            }
        }
        QCOMPARE(redrawsAt.size(), 1);
        QVERIFY2(redrawsAt[0] >= 100, qPrintable(QString::number(redrawsAt[0])));
        QCOMPARE(form_->Image1->Picture().size(), form_->Image1->size());
    }

    void previewFillsTheImageInTheFontColours() {
        form_->FontDialog1->Font.Color = clRed;
        form_->UpdatePreview();
        const QImage picture = form_->Image1->Picture();
        QCOMPARE(picture.size(), form_->Image1->size());
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y) & 0xFFFFFF);
        QCOMPARE(colours, (QSet<QRgb>{0xFF0000, 0x00FFFF}));
    }

    // Closing the window while the file is written lets it finish; the completion message
    // then closes by itself and the program's event loop ends.
    void closingDuringGenerationFinishesTheFile() {
        const QString target = dir_.filePath(QStringLiteral("closed.gdf"));
        form_->FontDialog1->Font = FixtureFont(20);
        SeenMessage unexpected;
        ModalScript script({saveAs(target),
                            [&](QWidget *w) {
                                // Only a message box left open gets here.
                                acceptMessage(unexpected)(w);
                            }},
                           3000);
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (!form_->Button1->isEnabled()) {
                closer.stop();
                form_->close();
            }
        });
        closer.start(0);
        QTimer::singleShot(0, form_->Button1, [this] { form_->Button1->click(); });
        QElapsedTimer clock;
        clock.start();
        QApplication::exec();
        QVERIFY(!form_->isVisible());
        QCOMPARE(readAll(target), expectedFile(FixtureFont(20)));
        QVERIFY2(unexpected.text.isEmpty(), qPrintable(unexpected.text));
        QVERIFY(clock.elapsed() < 2500);
    }

    void windowCannotShrinkBelowItsMinimum() {
        form_->resize(100, 100);
        QVERIFY(form_->width() >= 471);
        QVERIFY(form_->height() >= 229);
        // The preview and both lower buttons stay inside the window.
        QVERIFY(form_->Button3->geometry().bottom() < form_->height());
        QVERIFY(form_->Image1->geometry().bottom() < form_->Button1->geometry().top());
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
