// What the window tests do as a user would (pick a file in a dialog, drop a file on the window)
// and how they compare the pictures the window shows.
#pragma once

#include "graphics/canvas.h"
#include "tests/window_support.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QUrl>
#include <QWindow>

// Picks path in the file dialog called dialogName and confirms it, as a user would.
inline ModalScript::Answer chooseFileIn(const QString &dialogName, const QString &path) {
    return [dialogName, path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY2(dialog, qPrintable(describeModal(w)));
        QCOMPARE(dialog->objectName(), dialogName);
        chooseFile(dialog, path);
    };
}

// Picks the face listed as title among a font file's several and confirms it.
inline ModalScript::Answer pickFace(const QString &title) {
    return [=](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("faceList"));
        QVERIFY(list);
        const QList<QListWidgetItem *> found = list->findItems(title, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(title));
        list->setCurrentItem(found.first());
        w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// Picks the cell called name ("whole", "tight", "metrics", "even") in the window's Cell list.
inline void chooseCell(TForm1 &form, const QString &name) {
    auto *cells = control<QComboBox>(form, "ComboCell");
    const int index = cells->findData(name);
    QVERIFY2(index >= 0, qPrintable(name));
    cells->setCurrentIndex(index);
}

// Drags the local file path over the window's preview and drops it, as a file manager does,
// through the platform's events; returns whether the window took the drop.
inline bool dropFileOn(TForm1 &form, const QString &path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QWindow *window = form.windowHandle();
    if (!window)
        return false;
    const QPoint over = control<TImage>(form, "Image1")->geometry().center();
    QDragEnterEvent enter(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

// Returns a copy of bitmap's pixels as a picture.
inline QImage pictureOf(const TBitmap &bitmap) {
    return QImage(reinterpret_cast<const uchar *>(bitmap.ScanLine(0)), bitmap.Width(),
                  bitmap.Height(), bitmap.BytesPerLine(), QImage::Format_RGB32)
        .copy();
}

// Returns where actual first differs from expected within area (all of it when null), as text,
// or an empty string when they are the same there.
inline QString firstDifference(const QImage &actual, const QImage &expected, QRect area = {}) {
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2 instead of %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    if (area.isNull())
        area = actual.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                return QStringLiteral("pixel %1,%2: %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16)
                    .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16);
    return QString();
}
