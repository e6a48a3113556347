// The preview control: shows a picture from its top-left corner, each picture pixel a square of
// Zoom x Zoom screen pixels, with a pixel grid from 4x on, or the picture smoothly shrunk to a
// fraction of its size for an overview, and scrolls where it does not fit.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include <optional>

class TImage : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    // Replaces the picture with a copy of picture. A picture too large to hold at once is given
    // in part: picture then holds the part of the whole picture (of size whole) from origin on.
    void SetPicture(const QImage &picture, QPoint origin = {}, QSize whole = {});
    const QImage &Picture() const { return picture_; }
    // Returns the point of the whole picture that Picture() starts at, and the whole's size.
    QPoint PictureOrigin() const { return origin_; }
    QSize WholeSize() const { return whole_; }
    // Returns the part of the whole picture in view, in picture pixels.
    QRect Visible() const;
    // Returns the pixels of the whole picture at least partly in view, and none beyond it.
    QRect InView() const;
    // Returns the point of the whole picture (in picture pixels) shown at view, a point of the
    // viewport in device pixels.
    QPointF PictureAt(QPoint view) const;

    // Returns how many device pixels wide and high each picture pixel is shown, 1 to 8, at any
    // ratio of device to logical pixels.
    int Zoom() const { return zoom_; }
    // Returns the point of the viewport, in device pixels, that a zoom keeps in place: the
    // pointer while Ctrl and the wheel zoom or while it is over the view, else the view's centre.
    QPoint ZoomAnchor() const;
    // Sets the zoom (and ends a shrink) and scrolls so that the picture pixel under ZoomAnchor()
    // stays there, as far as the picture reaches.
    void SetZoom(int zoom);
    // Shows the picture shrunk to factor (0 < factor < 1) of its size, smoothed, at zoom 1, or,
    // for a factor of 1, as it is; keeps the picture point under ZoomAnchor() there.
    void SetShrink(double factor);
    // Scrolls so that the point at of the whole picture (in picture pixels) is under anchor, a
    // point of the viewport in device pixels, as far as the scroll bars reach.
    void ScrollTo(QPointF at, QPoint anchor);
    // Returns the shrink factor, 1 when the picture is not shrunk.
    double Shrink() const { return shrink_; }
    // Shows lines between the picture's pixels when on and the zoom is at least kGridZoom, and
    // stronger ones between cells of cellWidth x cellHeight over the glyph rows, rowsHeight
    // picture pixels from rowsTop on.
    void SetGrid(bool on);
    void SetCells(int cellWidth, int cellHeight, int rowsTop, int rowsHeight);
    static constexpr int kGridZoom = 4;
    static constexpr int kMaxZoom = 8;

    // Returns the room the picture has on the screen at scale (a zoom, or a shrink factor below
    // 1), in picture pixels, when it takes contentWidth x contentHeight picture pixels: the
    // viewport less the scroll bars it will need, divided by the scale.
    QSize RoomFor(int contentWidth, int contentHeight, double scale) const;

signals:
    // The part of the picture in view has moved (scrolled, or the control resized).
    void viewMoved();
    // The user asked for the next larger (+1) or smaller (-1) zoom with Ctrl and the wheel.
    void zoomStepRequested(int step);
    // The pointer moved over the picture pixel at, or left the control.
    void pointerMoved(QPoint at);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateScrollBars();
    // Draws the part of the picture event exposes.
    void paintPicture(QPainter &painter, QPaintEvent *event);
    // Returns the screen's device pixels per logical pixel, the scroll position in device pixels,
    // and a point of the view in device pixels.
    double ratio() const;
    QPoint offset() const;
    QPoint device(QPointF logical) const;
    // Returns how many device pixels one picture pixel takes: the zoom, or the shrink factor.
    double scale() const { return shrink_ < 1 ? shrink_ : zoom_; }

    std::optional<QPointF> zoomAnchor_; // the pointer, while Ctrl and the wheel change the zoom
    std::optional<QPointF> pointer_;    // the pointer while it is over the view
    QImage picture_;
    QPoint origin_;
    QSize whole_;
    int zoom_ = 1;
    double shrink_ = 1;
    QImage shrunk_; // the picture at the shrink factor, made when first drawn
    bool grid_ = true;
    int cellWidth_ = 0, cellHeight_ = 0, rowsTop_ = 0, rowsHeight_ = 0;
};
