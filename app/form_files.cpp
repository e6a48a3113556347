// Files opened on the window: a font file or a .gdf dropped on it or given at start.
#include "app/unit1.h"

#include "app/error_report.h"
#include "app/font_choice.h"
#include "app/gd_font_view.h"
#include "app/generate_flow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <utility>

CellMode TForm1::Cell() const {
    return fontChoice_->Cell().Mode;
}

GdCodeRange TForm1::Codes() const {
    return fontChoice_->Codes();
}

void TForm1::OpenFontFile(const QString &path) {
    fontChoice_->OpenFontFile(path);
}

void TForm1::OpenAtStart(const QString &path) {
    openAtStart_ = path;
    if (Activated)
        openDropped(std::exchange(openAtStart_, QString()));
}

QString TForm1::droppable(const QMimeData *data) const {
    // Nothing is opened while a file is written.
    if (generate_->Busy())
        return QString();
    const QString gdf = GdFontView::DroppedGdFont(data);
    const QString font = FontChoice::DroppedFontFile(data);
    // Any other local file is taken too, so that the drop can say why it is not opened.
    const QString other = data && data->hasUrls() && data->urls().constFirst().isLocalFile()
                              ? data->urls().constFirst().toLocalFile()
                              : QString();
    return !gdf.isEmpty() ? gdf : !font.isEmpty() ? font : other;
}

void TForm1::openDropped(const QString &path) {
    RunGuarded(
        [this, &path] {
            if (path.endsWith(QLatin1String(".gdf"), Qt::CaseInsensitive))
                gdFontView_->Open(path);
            else
                OpenFontFile(path);
        },
        this);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
    if (droppable(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent *event) {
    if (droppable(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
    const QString path = droppable(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has ended, so an error report does not hold up the drag.
    QTimer::singleShot(0, this, [this, path] {
        if (FontChoice::IsFontFileName(path) ||
            path.endsWith(QLatin1String(".gdf"), Qt::CaseInsensitive))
            openDropped(path);
        else
            ShowErrorReport(FontChoice::NotOpened(path), this);
    });
}
