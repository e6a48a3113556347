/*
 * Draws a picture, or the held part of a larger one, in a scrolling view, either enlarged by a
 * whole number or shrunk by a fraction. Three coordinate systems meet here: logical pixels from Qt
 * events, device pixels for the scroll bars and anchors, and pixels of the whole picture, with
 * scale() and offset() linking the last two. Zoom and shrink exclude each other: setting one puts
 * the other back to 1. Code that changes the scale reads the anchored point first, then calls
 * updateScrollBars(), then scrolls, since a scroll bar cuts a value to its current range. Painting
 * works from this state and requests no scrolling.
 */
#include "app/image.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TImage::TImage(QWidget *parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true); // the glyph under the pointer is described
}

// An empty whole means that picture is all there is. The shrunk copy is dropped because
// paintPicture() rebuilds it only when it is null; a kept one would go on showing the old picture.
void TImage::SetPicture(const QImage &picture, QPoint origin, QSize whole) {
    picture_ = picture;
    origin_ = origin;
    whole_ = whole.isEmpty() ? picture.size() : whole;
    shrunk_ = QImage();
    updateScrollBars();
    viewport()->update();
}

double TImage::ratio() const {
    return viewport()->devicePixelRatioF();
}

QPoint TImage::offset() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint TImage::device(QPointF logical) const {
    return (logical * ratio()).toPoint();
}

// The wheel's position comes first, then the hovering pointer, then the centre, so a zoom from
// elsewhere still has a point to hold.
QPoint TImage::ZoomAnchor() const {
    if (zoomAnchor_)
        return device(*zoomAnchor_);
    if (pointer_)
        return device(*pointer_);
    return device(viewport()->rect().center());
}

// At zoom 4, scrolled by 100, view position 20 gives (20 + 100) / 4 = picture pixel 30. The result
// can lie outside the picture.
QPointF TImage::PictureAt(QPoint view) const {
    return QPointF(view + offset()) / scale();
}

void TImage::SetShrink(double factor) {
    factor = std::clamp(factor, 0.001, 1.0);
    const QPoint anchor = ZoomAnchor();
    // Must be read before the scale changes below, as PictureAt() divides by the current one.
    const QPointF at = PictureAt(anchor);
    zoom_ = 1;
    shrink_ = factor;
    shrunk_ = QImage();
    updateScrollBars();
    ScrollTo(at, anchor);
}

// The inverse of PictureAt(): for picture point 30 at zoom 4 under anchor 20 the bar goes to 30 *
// 4 - 20 = 100. The ranges must already fit the current scale.
void TImage::ScrollTo(QPointF at, QPoint anchor) {
    const QPointF offset = at * scale() - QPointF(anchor);
    horizontalScrollBar()->setValue(qRound(offset.x()));
    verticalScrollBar()->setValue(qRound(offset.y()));
    viewport()->update();
}

void TImage::SetZoom(int zoom) {
    zoom = std::clamp(zoom, 1, kMaxZoom);
    const QPoint anchor = ZoomAnchor();
    // Coming from a shrink the scale is a fraction, so the anchor is kept as a fractional point;
    // the whole-number arithmetic further down needs zoom_ to be the scale in use.
    if (shrink_ < 1) {
        const QPointF at = PictureAt(anchor);
        shrink_ = 1;
        shrunk_ = QImage();
        zoom_ = zoom;
        updateScrollBars();
        ScrollTo(at, anchor);
        return;
    }
    // The picture pixel under the anchor, and where in it the anchor is, in screen pixels.
    const QPoint at = anchor + offset();
    const QPoint pixel(at.x() / zoom_, at.y() / zoom_);
    // From zoom 4 to 8 with at.x() 103: pixel 25, 3 into it, becomes 3 * 8 / 4 = 6 into it, so the
    // new position is 25 * 8 + 6 = 206, less the anchor.
    const QPoint within((at.x() % zoom_) * zoom / zoom_, (at.y() % zoom_) * zoom / zoom_);
    zoom_ = zoom;
    updateScrollBars();
    const QPoint offset = pixel * zoom_ + within - anchor;
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
    viewport()->update();
}

void TImage::SetGrid(bool on) {
    grid_ = on;
    viewport()->update();
}

void TImage::SetCells(int cellWidth, int cellHeight, int rowsTop, int rowsHeight) {
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    rowsTop_ = rowsTop;
    rowsHeight_ = rowsHeight;
    viewport()->update();
}

QSize TImage::RoomFor(int contentWidth, int contentHeight, double zoom) const {
    // A scroll bar takes room from the other direction, which may then need one too.
    // In device pixels: each picture pixel is zoom of them, whatever the screen's pixel ratio.
    const int bar =
        qRound(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) * ratio());
    const int fullWidth = qRound(this->width() * ratio()),
              fullHeight = qRound(this->height() * ratio());
    int width = fullWidth, height = fullHeight;
    bool horizontal = false, vertical = false;
    // The second pass catches a vertical bar made necessary by the horizontal one. With 100 x 100
    // of space, bars of 10 and content of 105 x 95 at zoom 1, the first pass adds only the
    // horizontal bar and leaves height 90; the second finds 95 > 90 and leaves 90 x 90.
    for (int pass = 0; pass < 2; ++pass) {
        vertical = vertical || std::ceil(contentHeight * zoom) > height;
        if (vertical)
            width = fullWidth - bar;
        horizontal = horizontal || std::ceil(contentWidth * zoom) > width;
        if (horizontal)
            height = fullHeight - bar;
    }
    return {int(std::max(0, width) / zoom), int(std::max(0, height) / zoom)};
}

void TImage::updateScrollBars() {
    const QSize shown(int(std::ceil(whole_.width() * scale())),
                      int(std::ceil(whole_.height() * scale())));
    // Room is counted in whole picture pixels and scaled back: at zoom 8, 100 device pixels hold
    // 12 pixels, so 96. The range then reaches far enough to show the last pixel whole.
    const QSize room =
        (QSizeF(RoomFor(whole_.width(), whole_.height(), scale())) * scale()).toSize();
    // Measured on the whole control, not the viewport, whose size changes as bars come and go; a
    // resize caused by showing a bar therefore comes to the same decision.
    const bool horizontal = shown.width() > qRound(width() * ratio()),
               vertical = shown.height() > qRound(height() * ratio());
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    // Half a cell sideways and, below, a whole cell down, but at least one picture pixel, which
    // also covers cell sizes still at 0.
    horizontalScrollBar()->setSingleStep(std::max(zoom_, cellWidth_ * zoom_ / 2));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(std::max(zoom_, cellHeight_ * zoom_));
}

void TImage::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Runs on each change of a bar's value, also when a new range cuts it. Listeners of viewMoved can
// thus be called in the middle of SetZoom() or SetPicture(), with one bar moved and the other not
// yet.
void TImage::scrollContentsBy(int, int) {
    // The scroll bars count device pixels: the view is drawn again rather than moved.
    viewport()->update();
    emit viewMoved();
}

QRect TImage::InView() const {
    const QSize view = (QSizeF(viewport()->size()) * ratio()).toSize();
    const QPointF first = QPointF(offset()) / scale(),
                  end = QPointF(offset() + QPoint(view.width(), view.height())) / scale();
    // Rounded outwards so that partly shown pixels count. At zoom 4, offset 6 and a view of 100,
    // the span 1.5 to 26.5 gives pixels 1 to 26; the - 1 is there because QRect takes its
    // bottom-right corner as included.
    const QPoint topLeft(int(std::floor(first.x())), int(std::floor(first.y())));
    const QPoint bottomRight(int(std::ceil(end.x())) - 1, int(std::ceil(end.y())) - 1);
    return QRect(topLeft, bottomRight).intersected(QRect(QPoint(), whole_));
}

// Unlike InView() this isn't cut to the picture. The 2 extra pixels make up for rounding down: at
// zoom 8, offset 7 and a view of 16, pixels 0 to 2 are touched, while 16 / 8 alone would give two.
QRect TImage::Visible() const {
    const QPoint offset = this->offset();
    const QSize view = (QSizeF(viewport()->size()) * ratio()).toSize();
    return QRect(QPoint(int(offset.x() / scale()), int(offset.y() / scale())),
                 QSize(int(view.width() / scale()) + 2, int(view.height() / scale()) + 2));
}

void TImage::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    paintPicture(painter, event);
    // The keyboard works the view (scroll, zoom): where it has the focus, it shows.
    if (hasFocus()) {
        painter.resetTransform();
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = viewport()->rect();
        frame.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The pen is 2 wide and centred on the outline, so the rectangle is inset by 1 to keep the
        // whole line inside the viewport.
        painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
}

void TImage::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TImage::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TImage::paintPicture(QPainter &painter, QPaintEvent *event) {
    if (picture_.isNull())
        return;
    painter.save();
    // Restores the painter on each of the returns below, so paintEvent() draws its focus frame in
    // logical pixels again.
    const auto restore = qScopeGuard([&painter] { painter.restore(); });
    // Drawn in device pixels, so each picture pixel is exactly zoom x zoom of them.
    painter.scale(1 / ratio(), 1 / ratio());
    const QPoint offset = this->offset();
    if (shrink_ < 1) {
        // Each screen pixel the mean of the picture pixels it stands for: an overview.
        if (shrunk_.isNull())
            shrunk_ = picture_.scaled(std::max(1, int(std::ceil(picture_.width() * shrink_))),
                                      std::max(1, int(std::ceil(picture_.height() * shrink_))),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(QPointF(origin_) * shrink_ - QPointF(offset), shrunk_);
        return;
    }
    // The picture pixels under the exposed part, each drawn as a square: no smoothing.
    const QRect exposed =
        QRectF(QPointF(event->rect().topLeft()) * ratio(), QSizeF(event->rect().size()) * ratio())
            .toAlignedRect()
            .translated(offset);
    // Both ends may cut through a pixel, hence the + 2: at zoom 8 an exposed span from 7, 10 wide,
    // touches pixels 0 to 2, and 10 / 8 + 2 = 3 covers them.
    const QRect source(exposed.left() / zoom_, exposed.top() / zoom_, exposed.width() / zoom_ + 2,
                       exposed.height() / zoom_ + 2);
    const QRect pixels = source.intersected(QRect(origin_, picture_.size()));
    if (pixels.isEmpty())
        return;
    // The target is placed by position in the whole picture, while the source rectangle is moved
    // by origin_ to index the held part.
    const QRect target(pixels.topLeft() * zoom_ - offset, pixels.size() * zoom_);
    painter.drawImage(target, picture_, pixels.translated(-origin_));
    if (!grid_ || zoom_ < kGridZoom)
        return;
    // Lines between pixels, half-transparent so they show on ink and background alike; the
    // cells' edges stronger.
    const QColor pixelLine(128, 128, 128, 70), cellLine(128, 128, 128, 170);
    const int top = pixels.top(), bottom = pixels.bottom() + 1;
    // Cell lines are confined to the glyph rows. Where none of these are exposed, rowsTop is not
    // below rowsBottom and the loop draws pixel lines only.
    const int rowsTop = std::max(top, rowsTop_),
              rowsBottom = std::min(bottom, rowsTop_ + rowsHeight_);
    for (int x = pixels.left(); x <= pixels.right() + 1; ++x) {
        const int at = x * zoom_ - offset.x();
        painter.setPen(pixelLine);
        painter.drawLine(at, top * zoom_ - offset.y(), at, bottom * zoom_ - offset.y());
        if (cellWidth_ > 0 && x % cellWidth_ == 0 && rowsTop < rowsBottom) {
            painter.setPen(cellLine);
            painter.drawLine(at, rowsTop * zoom_ - offset.y(), at, rowsBottom * zoom_ - offset.y());
        }
    }
    for (int y = top; y <= bottom; ++y) {
        // The lower bound is needed besides the remainder test: with rows from 20 and cells 16
        // high, y = 4 gives -16, which also divides evenly. The upper bound is inclusive so the
        // last row gets its bottom edge.
        const bool cellEdge = cellHeight_ > 0 && y >= rowsTop_ && y <= rowsTop_ + rowsHeight_ &&
                              (y - rowsTop_) % cellHeight_ == 0;
        painter.setPen(cellEdge ? cellLine : pixelLine);
        painter.drawLine(pixels.left() * zoom_ - offset.x(), y * zoom_ - offset.y(),
                         (pixels.right() + 1) * zoom_ - offset.x(), y * zoom_ - offset.y());
    }
}

void TImage::wheelEvent(QWheelEvent *event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            // The anchor is set only for the duration of the signal, so the slot must change the
            // zoom directly; a queued one would run after the reset. Each event asks for one step,
            // however large its delta.
            zoomAnchor_ = event->position();
            emit zoomStepRequested(delta > 0 ? 1 : -1);
            zoomAnchor_.reset();
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TImage::mouseMoveEvent(QMouseEvent *event) {
    pointer_ = event->position();
    const QPointF at = PictureAt(device(event->position()));
    // Floor rather than truncation, so a point just left of or above the picture gives -1 and not
    // pixel 0. Receivers must also expect positions past its far edges.
    emit pointerMoved(QPoint(int(std::floor(at.x())), int(std::floor(at.y()))));
    QAbstractScrollArea::mouseMoveEvent(event);
}

bool TImage::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::Leave) {
        // Forgetting the pointer makes ZoomAnchor() fall back to the centre of the view.
        pointer_.reset();
        emit pointerLeft();
    }
    return QAbstractScrollArea::viewportEvent(event);
}
