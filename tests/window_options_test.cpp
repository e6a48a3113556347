// What a user meets first in the window: option rows whose labels and entries show whole, a typed
// encoding taken as the command line takes it, warnings readable on light and dark themes, the
// glyph under the pointer described, and the command line that writes the same file.
#include "app/cli_command.h"
#include "app/drawn_face.h"
#include "app/status_line.h"
#include "gdfont/gd_font_file.h"
#include "graphics/color.h"
#include "tests/fixture_font.h"
#include "tests/window_actions.h"
#include "tests/window_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSizeGrip>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace {

// Returns the width a combo box gives the text of its current entry.
int textRoom(QComboBox *box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    return box->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
        .width();
}

// Returns the tooltip on the screen, or nullptr.
QWidget *shownToolTip() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == "QTipLabel")
            return w;
    return nullptr;
}

// Returns the .gdf file the window writes for font, in the whole cell.
std::string gdFontBytes(const TFont &font) {
    std::string bytes;
    WriteGdFont([&](const void *data,
                    std::size_t size) { bytes.append(static_cast<const char *>(data), size); },
                font);
    return bytes;
}

TColor direct(const QColor &c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

} // namespace

class WindowOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(LoadFixtureFont()); }

    void init() {
        QVERIFY(dir_.isValid());
        form_ = startWindow(dir_.path());
        QVERIFY(form_);
        form_->SetFont(FixtureFont(10));
        form_->UpdatePreview();
    }

    void cleanup() {
        form_->SetSaveOnExit(false);
        form_.reset();
    }

    // At the smallest size and at the design size every label, button and box shows its text
    // whole, every list its longest entry, and no two controls overlap.
    void everyControlShowsItsTextWhole_data() {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("smallest size") << true;
        QTest::newRow("design size") << false;
    }

    void everyControlShowsItsTextWhole() {
        QFETCH(bool, smallest);
        if (smallest)
            form_->resize(form_->minimumSize());
        QApplication::processEvents();
        QList<QWidget *> shown;
        for (QWidget *w : form_->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->parentWidget() != form_.get())
                continue;
            shown << w;
            const QRect r = w->geometry();
            const QString name = w->objectName() + QLatin1Char(' ') + w->metaObject()->className();
            QVERIFY2(form_->rect().contains(r), qPrintable(name));
            if (auto *box = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < box->count(); ++i)
                    QVERIFY2(box->fontMetrics().horizontalAdvance(box->itemText(i)) <=
                                 textRoom(box),
                             qPrintable(name + QLatin1Char(' ') + box->itemText(i)));
            } else if (qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w) ||
                       qobject_cast<QSpinBox *>(w)) {
                QVERIFY2(r.width() >= w->sizeHint().width(), qPrintable(name));
            } else if (auto *label = qobject_cast<QLabel *>(w);
                       label && w->objectName() != "Label2") {
                QVERIFY2(r.width() >=
                             label->fontMetrics().horizontalAdvance(label->text().remove('&')),
                         qPrintable(name + QLatin1Char(' ') + label->text()));
            }
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " and " + shown[j]->objectName()));
    }

    // Each box of the option rows has a label that names it, with a key to reach it.
    void theOptionsAreLabelled() {
        for (const char *name : {"ComboEncoding", "ComboCodes", "ComboCell", "SpinCellWidth",
                                 "ComboHinting", "SpinThreshold", "SpinZoom"}) {
            QLabel *found = nullptr;
            for (QLabel *label : form_->findChildren<QLabel *>())
                if (label->buddy() == control<QWidget>(*form_, name))
                    found = label;
            QVERIFY2(found && found->text().contains(QLatin1Char('&')), name);
            QVERIFY2(found->geometry().right() < control<QWidget>(*form_, name)->geometry().left(),
                     name);
        }
    }

    // Alt and a letter reach one control each: no two labels or buttons of the window underline
    // the same letter.
    void everyMnemonicIsUnique() {
        QMap<QChar, QString> seen;
        for (QWidget *w : form_->findChildren<QWidget *>()) {
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            const int mark = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            if (w->window() != form_.get() || mark < 0)
                continue;
            const QChar key = text.at(mark + 1).toLower();
            QVERIFY2(!seen.contains(key),
                     qPrintable(seen.value(key) + " and " + w->objectName() + " share Alt+" + key));
            seen.insert(key, w->objectName());
        }
        QCOMPARE(seen.value(QLatin1Char('h')), QStringLiteral("ComboHintingLabel"));
        QCOMPARE(seen.value(QLatin1Char('t')), QStringLiteral("SpinThresholdLabel"));
        QCOMPARE(seen.value(QLatin1Char('m')), QStringLiteral("CheckSmooth"));
    }

    // A name typed into the encoding box, or a part of one, is taken when it names one code
    // page, as --encoding takes it; any other text is said to name none, and the page in use
    // stays.
    void aTypedEncodingIsTakenWhenItNamesOnePage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("page"); // empty: none is taken
        QTest::newRow("part of a name") << "1251" << "windows-1251";
        QTest::newRow("another name of a page") << "cp1251" << "windows-1251";
        QTest::newRow("a name the codec knows") << "latin2" << "ISO-8859-2";
        QTest::newRow("letter case aside") << "koi8-u" << "KOI8-U";
        QTest::newRow("part of several names") << "125" << "";
        QTest::newRow("no name at all") << "klingon" << "";
    }

    void aTypedEncodingIsTakenWhenItNamesOnePage() {
        QFETCH(QString, typed);
        QFETCH(QString, page);
        auto *box = control<QComboBox>(*form_, "ComboEncoding");
        box->setCurrentIndex(box->findText(QStringLiteral("IBM437")));
        for (const auto key : {Qt::Key_Return, Qt::Key_Tab}) {
            box->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), typed);
            // The list of names that fit, where it opened, has the keyboard, as a window
            // system gives it to a popup.
            QWidget *popup = box->completer()->popup();
            QTest::keyClick(popup->isVisible() ? popup : static_cast<QWidget *>(box->lineEdit()),
                            key);
            // The list of names that fit takes the key, and the box the text right after.
            QLabel *status = control<QLabel>(*form_, "Label2");
            const char *const how = key == Qt::Key_Tab ? "after Tab" : "after Return";
            if (page.isEmpty()) {
                QTRY_VERIFY2(
                    status->text().startsWith(QStringLiteral("Unknown encoding \"%1\"").arg(typed)),
                    qPrintable(status->text() + QLatin1Char(' ') + how));
                QCOMPARE(form_->Font().CodePage, std::string("IBM437"));
                QVERIFY2(status->text().contains(QStringLiteral("IBM437 is used")),
                         qPrintable(status->text()));
                QCOMPARE(box->currentText(), typed); // kept, to be mended
            } else {
                QTRY_VERIFY2(QString::fromStdString(form_->Font().CodePage) == page, how);
                QCOMPARE(box->currentText(), page);
                QVERIFY2(!status->text().contains(QStringLiteral("Unknown encoding")),
                         qPrintable(status->text()));
                box->setCurrentIndex(box->findText(QStringLiteral("IBM437")));
            }
        }
    }

    // The design face exists on Windows only: its stand-in is named in the line's own colour and
    // gives the proposed file its name; a substitute for another face warns.
    void onlyAnUnexpectedSubstituteWarns_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("warns");
        QTest::newRow("the design face") << "MS Sans Serif" << false;
        QTest::newRow("a face the user named") << "No Such Face" << true;
    }

    void onlyAnUnexpectedSubstituteWarns() {
        QFETCH(QString, face);
        QFETCH(bool, warns);
        changeFont(*form_, [&](TFont &f) { f.SetName(face.toStdString()); });
        form_->UpdatePreview();
        auto *status = control<StatusLine>(*form_, "Label2");
        QCOMPARE(status->palette().color(QPalette::WindowText) !=
                     QPalette().color(QPalette::WindowText),
                 warns);
        QString proposed;
        ModalScript script({[&](QWidget *w) {
            proposed = qobject_cast<QFileDialog *>(w)->selectedFiles().value(0);
            qobject_cast<QDialog *>(w)->reject();
        }});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        // Named after the face drawn, not the name the font asked for.
        const QString drawn = FaceDrawnFor(form_->Font()).family;
        QVERIFY2(status->text().startsWith(warns ? QStringLiteral("Substitute: ") + drawn : drawn),
                 qPrintable(status->text()));
        QVERIFY2(proposed.endsWith(QLatin1Char('/') + drawn + QStringLiteral(".gdf")),
                 qPrintable(proposed));
        QVERIFY(!proposed.contains(face));
    }

    // A warning keeps a contrast of at least 4.5:1 on the window's background, light or dark,
    // and stays the classic red where that is readable.
    void aWarningIsReadableOnTheThemesBackground_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
        QTest::newRow("dark") << QColor(0x22, 0x20, 0x20) << QColor(Qt::white);
        QTest::newRow("mid grey") << QColor(0x77, 0x77, 0x77) << QColor(Qt::black);
        QTest::newRow("dark red") << QColor(0x50, 0x00, 0x00) << QColor(Qt::white);
    }

    void aWarningIsReadableOnTheThemesBackground() {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QPalette theme = before;
        theme.setColor(QPalette::Window, background);
        theme.setColor(QPalette::WindowText, text);
        QApplication::setPalette(theme);
        changeFont(*form_, [](TFont &f) { f.SetName("No Such Face"); });
        form_->UpdatePreview();
        const QColor warning =
            control<StatusLine>(*form_, "Label2")->palette().color(QPalette::WindowText);
        QVERIFY2(ContrastRatio(direct(warning), direct(background)) >= 4.5,
                 qPrintable(warning.name()));
        QVERIFY(warning.red() > warning.green() && warning.red() > warning.blue());
        if (ContrastRatio(direct(kWarningColour), direct(background)) >= 4.5)
            QCOMPARE(warning, kWarningColour);
    }

    // The pointer over a glyph tells its code (as a PHP string writes it), the character and its
    // Unicode number in the code page in use; off the glyphs the line is the font's again.
    void theGlyphUnderThePointerIsDescribed_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("index"); // of the glyph, from code 32
        QTest::addColumn<QString>("said");
        QTest::newRow("the first glyph")
            << "" << 0 << "Code 32 = 0x20, \"\\x20\" in a PHP string:   U+0020";
        QTest::newRow("e acute in windows-1252")
            << "" << 233 - 32 << "Code 233 = 0xE9, \"\\xE9\" in a PHP string: \u00e9 U+00E9";
        QTest::newRow("the same code in KOI8-R")
            << "KOI8-R" << 233 - 32 << "Code 233 = 0xE9, \"\\xE9\" in a PHP string: \u0418 U+0418";
        QTest::newRow("an undefined code")
            << "" << 129 - 32
            << "Code 129 = 0x81, \"\\x81\" in a PHP string: no character in windows-1252";
    }

    void theGlyphUnderThePointerIsDescribed() {
        QFETCH(QString, encoding);
        QFETCH(int, index);
        QFETCH(QString, said);
        if (!encoding.isEmpty()) {
            auto *box = control<QComboBox>(*form_, "ComboEncoding");
            box->setCurrentIndex(box->findText(encoding));
        }
        chooseCell(*form_, QStringLiteral("whole"));
        control<QLineEdit>(*form_, "EditSample")->clear();
        form_->UpdatePreview();
        auto *image = control<TImage>(*form_, "Image1");
        auto *status = control<QLabel>(*form_, "Label2");
        const QString fontLine = status->text();
        // The fixture's whole cell at 10 pixels is 8 x 10.
        const int columns = image->Picture().width() / 8;
        const QPoint at(8 * (index % columns) + 3, 10 * (index / columns) + 4);
        QTest::mouseMove(image->viewport(), at);
        QTRY_COMPARE(status->text(), said);
        // Past the last glyph the line is the font's.
        QTest::mouseMove(image->viewport(),
                         QPoint(image->viewport()->width() - 2, image->viewport()->height() - 2));
        QTRY_COMPARE(status->text(), fontLine);
    }

    // "Copy command" puts the glyphorn-cli line that writes the same file on the clipboard: the
    // default cell, even, needs no option; any other is named.
    void copyCommandGivesTheCommandLine() {
        auto *box = control<QComboBox>(*form_, "ComboEncoding");
        box->setCurrentIndex(box->findText(QStringLiteral("KOI8-R")));
        QTest::mouseClick(control<QPushButton>(*form_, "ButtonCopyCommand"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("glyphorn-cli convert --font 'Glyphorn Fixture' --pixel-size 10 "
                                "--encoding KOI8-R -o 'Glyphorn Fixture.gdf'"));
        chooseCell(*form_, QStringLiteral("whole"));
        QTest::mouseClick(control<QPushButton>(*form_, "ButtonCopyCommand"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("glyphorn-cli convert --font 'Glyphorn Fixture' --pixel-size 10 "
                                "--encoding KOI8-R --cell whole -o 'Glyphorn Fixture.gdf'"));
    }

    // The threshold counts only for smooth glyphs: its box is off while Smooth is, keeps its
    // value, and the command line carries it, and a hinting other than the best, as the window
    // draws them.
    void theThresholdWaitsForSmoothing() {
        auto *smooth = control<QCheckBox>(*form_, "CheckSmooth");
        auto *threshold = control<QSpinBox>(*form_, "SpinThreshold");
        auto *label = control<QLabel>(*form_, "SpinThresholdLabel");
        const auto copied = [this] {
            QTest::mouseClick(control<QPushButton>(*form_, "ButtonCopyCommand"), Qt::LeftButton);
            return QGuiApplication::clipboard()->text();
        };
        QVERIFY(!smooth->isChecked());
        QVERIFY(!threshold->isEnabled());
        QVERIFY(!label->isEnabled());
        QTest::mouseClick(smooth, Qt::LeftButton);
        QVERIFY(threshold->isEnabled());
        QVERIFY(label->isEnabled());
        QCOMPARE(threshold->text(), QStringLiteral("Any"));
        threshold->setFocus();
        threshold->selectAll();
        QTest::keyClicks(threshold, QStringLiteral("96"));
        QCOMPARE(form_->Font().Threshold, 96);
        auto *hinting = control<QComboBox>(*form_, "ComboHinting");
        hinting->setCurrentIndex(hinting->findData(QStringLiteral("light")));
        QCOMPARE(form_->Font().Hinting, THinting::Light);
        QCOMPARE(copied(), QStringLiteral("glyphorn-cli convert --font 'Glyphorn Fixture' "
                                          "--pixel-size 10 --charset 0 --smooth --threshold 96 "
                                          "--hinting light -o 'Glyphorn Fixture.gdf'"));
        QTest::mouseClick(smooth, Qt::LeftButton);
        QVERIFY(!threshold->isEnabled());
        QVERIFY(!label->isEnabled());
        QCOMPARE(threshold->value(), 96);
        QCOMPARE(copied(), QStringLiteral("glyphorn-cli convert --font 'Glyphorn Fixture' "
                                          "--pixel-size 10 --charset 0 --hinting light -o "
                                          "'Glyphorn Fixture.gdf'"));
        // Crisp glyphs have no coverage, so the threshold kept changes none of them.
        const TFont crisp = form_->Font();
        TFont noThreshold = crisp;
        noThreshold.Threshold = 0;
        QCOMPARE(gdFontBytes(crisp), gdFontBytes(noThreshold));
    }

    // The status line names the hinting drawn, and says where the program chose it for the face
    // and size: FreeSans merges accents under its own hinting at 10 pixels, not at 13. A bitmap
    // face is drawn as it is.
    void theStatusLineNamesTheHintingDrawn_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("hinting"); // chosen in the list
        QTest::addColumn<QString>("named");   // in the status line; empty: none
        const QString freeSans = QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSans.ttf");
        QTest::newRow("best: the autohinter")
            << freeSans << 10 << "best" << "hinting: auto (best for this size)";
        QTest::newRow("best: the font's own")
            << freeSans << 13 << "best" << "hinting: native (best for this size)";
        QTest::newRow("chosen: the font's own") << freeSans << 10 << "native" << "hinting: native";
        QTest::newRow("chosen: none") << freeSans << 10 << "none" << "hinting: none";
        QTest::newRow("a bitmap face")
            << "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz" << 13 << "best" << "";
    }

    void theStatusLineNamesTheHintingDrawn() {
        QFETCH(QString, file);
        QFETCH(int, pixels);
        QFETCH(QString, hinting);
        QFETCH(QString, named);
        if (!QFile::exists(file))
            QSKIP("fonts-freefont-ttf and xfonts-base give the faces (scripts/install-deps.sh "
                  "--tests)");
        changeFont(*form_, [&](TFont &f) {
            f.FontFile = QFile::encodeName(file).toStdString();
            f.SetHeight(-pixels);
        });
        auto *list = control<QComboBox>(*form_, "ComboHinting");
        list->setCurrentIndex(list->findData(hinting));
        form_->UpdatePreview();
        const QString status = control<QLabel>(*form_, "Label2")->text();
        if (named.isEmpty())
            QVERIFY2(!status.contains(QStringLiteral("hinting")), qPrintable(status));
        else
            QVERIFY2(status.endsWith(QStringLiteral(" bytes, ") + named), qPrintable(status));
    }

    // The font dialog's lists of faces, styles and sizes show several rows each, the dialog fits
    // the screen, and its one resize grip is in its corner.
    void theFontDialogListsShowSeveralRows() {
        int lists = 0, grips = 0;
        bool fits = false, cornered = false;
        ModalScript script({[&](QWidget *w) {
            const QRect screen = w->screen()->availableGeometry();
            fits = w->frameGeometry().height() <= screen.height();
            for (QListView *list : w->findChildren<QListView *>()) {
                if (!list->isVisible() || list->model()->rowCount() == 0)
                    continue;
                ++lists;
                QVERIFY2(list->viewport()->height() >= 8 * list->sizeHintForRow(0),
                         qPrintable(QStringLiteral("%1 px for rows of %2")
                                        .arg(list->viewport()->height())
                                        .arg(list->sizeHintForRow(0))));
            }
            for (QSizeGrip *grip : w->findChildren<QSizeGrip *>())
                if (grip->isVisible()) {
                    ++grips;
                    cornered = grip->mapTo(w, QPoint(grip->width(), grip->height())) ==
                               QPoint(w->width(), w->height());
                }
            qobject_cast<QDialog *>(w)->reject();
        }});
        QTest::mouseClick(control<QPushButton>(*form_, "Button2"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QVERIFY(lists >= 3);
        QVERIFY(fits);
        QCOMPARE(grips, 1);
        QVERIFY(cornered);
    }

    // A long tooltip wraps into lines of a readable width instead of one line across the screen
    // (Qt breaks a plain one only where it would be wider than the screen).
    void longToolTipsWrap() {
        const int screen = QGuiApplication::primaryScreen()->geometry().width();
        int checked = 0;
        for (QWidget *w : form_->findChildren<QWidget *>()) {
            const int oneLine = w->fontMetrics().horizontalAdvance(w->toolTip());
            if (!w->isVisible() || w->toolTip().contains(QLatin1Char('\n')) || oneLine < 500 ||
                oneLine > screen - 40)
                continue;
            QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(w, &ask);
            QWidget *tip = nullptr;
            QTRY_VERIFY((tip = shownToolTip()) != nullptr);
            QVERIFY2(tip->width() < oneLine * 3 / 4,
                     qPrintable(QStringLiteral("%1: %2 px for a line of %3")
                                    .arg(w->objectName())
                                    .arg(tip->width())
                                    .arg(oneLine)));
            QVERIFY(tip->height() > 2 * w->fontMetrics().height());
            QToolTip::hideText();
            QTRY_VERIFY(!shownToolTip());
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    // Every argument reaches the command line as it is: quotes, blanks and the shell's own
    // characters are quoted, never run.
    void argumentsAreQuotedForTheShell_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("a plain word") << "windows-1251" << "windows-1251";
        QTest::newRow("a path") << "/usr/share/fonts/a.ttf" << "/usr/share/fonts/a.ttf";
        QTest::newRow("a blank") << "DejaVu Sans" << "'DejaVu Sans'";
        QTest::newRow("a quote") << "it's" << "'it'\\''s'";
        QTest::newRow("a command") << "$(rm -rf ~)" << "'$(rm -rf ~)'";
        QTest::newRow("a backtick and a semicolon") << "a`b`;c" << "'a`b`;c'";
        QTest::newRow("not ASCII") << "\u00e9" << "'\u00e9'";
        QTest::newRow("empty") << "" << "''";
    }

    void argumentsAreQuotedForTheShell() {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(ShellQuoted(text), quoted);
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
};

GLYPHORN_WINDOW_TEST_MAIN(WindowOptionsTest)
#include "window_options_test.moc"
