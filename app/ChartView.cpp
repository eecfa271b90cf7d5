/*
 * Shows a chart it does not own, asking its source for the layout each time it needs one. A chart
 * point times zoom_ plus offset_ gives the widget point, and painting, hit testing, panning and
 * zooming share these two values. A new chart leaves fitPending_ set, and the first paint, click,
 * pan or zoom settles it by choosing a fresh view. Mouse input is sorted into drags, which pan,
 * and clicks, which are sent on as box indexes.
 */
#include "ChartView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ChartPainter.h"

namespace {

// In and out use the same factor, so one step each way returns to the starting zoom: 1 to 1.25 and
// back.
constexpr double kZoomStep = 1.25;
// Keeps a chart of a few boxes from being blown up to fill the widget.
constexpr double kLargestFit = 1.25;
// Below this a new chart is not shown whole but from its root, at this zoom.
constexpr double kReadableZoom = 0.7;
constexpr double kFitMargin = 16;
constexpr double kArrowStep = 48;
// How much of the chart stays on the widget, at least, however it is dragged.
constexpr double kKeptInView = 48;

}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive while a button is held, which is all that dragging needs.
    setMouseTracking(false);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xf7));
    setPalette(colours);
    setMinimumSize(200, 150);
}

const chart::Layout* ChartView::layout(int* highlight) const {
    // Takes the highlight when the caller does not want it.
    int ignored = -1;
    return source_ ? source_(highlight ? *highlight : ignored) : nullptr;
}

void ChartView::setEmptyText(const QString& text) {
    emptyText_ = text;
    update();
}

void ChartView::fit() {
    // A fit asked for by hand also takes the place of a fresh view still waiting.
    fitPending_ = false;
    const chart::Layout* shown = layout();
    if (!shown) return;
    const QRectF room = QRectF(rect()).adjusted(kFitMargin, kFitMargin, -kFitMargin, -kFitMargin);
    const QTransform transform = chart::fitTransform(*shown, room, kLargestFit);
    zoom_ = std::clamp(transform.m11(), kMinZoom, kMaxZoom);
    offset_ = QPointF(transform.dx(), transform.dy());
    update();
    emit zoomChanged(zoom_);
}

// Starts from the whole chart and steps in if that is too small to read. In a widget of 1000 by
// 700, a chart of 2000 by 600 fits at 0.484, so 0.7 is used: 1400 exceeds the 968 available, so
// the root's box is centred across, while 420 fits in 668, so the chart is centred down.
void ChartView::showAfresh() {
    fit();
    const chart::Layout* shown = layout();
    if (!shown || shown->boxes.empty() || zoom_ >= kReadableZoom) return;
    const chart::Box& root = shown->boxes.front();
    zoom_ = kReadableZoom;
    // Along each axis the whole chart centred when it fits, else the root's box centred.
    const QPointF middle = QRectF(rect()).center();
    const QPointF centre(shown->width * zoom_ <= width() - 2 * kFitMargin ? shown->width / 2
                                                                          : root.x + root.width / 2,
                         shown->height * zoom_ <= height() - 2 * kFitMargin
                             ? shown->height / 2
                             : root.y + root.height / 2);
    offset_ = middle - centre * zoom_;
    keepInView();
    emit zoomChanged(zoom_);
}

void ChartView::zoomIn() {
    zoomAround(zoom_ * kZoomStep, QRectF(rect()).center());
}

void ChartView::zoomOut() {
    zoomAround(zoom_ / kZoomStep, QRectF(rect()).center());
}

// Keeps the chart point under the anchor in place. At zoom 1 and offset 0 with the anchor at 100,
// zooming to 1.25 makes the offset 100 - 125 = -25, and the point is drawn at 100 again.
// keepInView() may still shift it near the edges.
void ChartView::zoomAround(double zoom, QPointF anchor) {
    if (fitPending_) showAfresh();
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_) return;
    // Must be read before zoom_ changes, as it depends on the old zoom.
    const QPointF under = toChart(anchor);
    zoom_ = zoom;
    offset_ = anchor - under * zoom_;
    keepInView();
    update();
    emit zoomChanged(zoom_);
}

void ChartView::panBy(QPointF delta) {
    // Settled first, or the next paint would choose a fresh view and discard this movement.
    if (fitPending_) showAfresh();
    offset_ += delta;
    keepInView();
    update();
}

void ChartView::keepInView() {
    const chart::Layout* shown = layout();
    if (!shown) return;
    const double width = shown->width * zoom_;
    const double height = shown->height * zoom_;
    // A chart smaller than the margin stays wholly in view. For one 1000 wide at zoom 1 in a
    // widget 400 wide, the offset may run from 48 - 1000 = -952 to 400 - 48 = 352.
    const double keepX = std::min(kKeptInView, width);
    const double keepY = std::min(kKeptInView, height);
    offset_.setX(std::clamp(offset_.x(), keepX - width, this->width() - keepX));
    offset_.setY(std::clamp(offset_.y(), keepY - height, this->height() - keepY));
}

int ChartView::boxAtWidget(QPointF point) {
    // Asked for before fitPending_ is tested, because the source may lay out a new chart and
    // request a fresh view during this call.
    const chart::Layout* shown = layout();
    // A click before the first drawing of a new chart hits what that drawing will show.
    if (shown && fitPending_) showAfresh();
    return shown ? chart::boxAt(*shown, toChart(point)) : -1;
}

void ChartView::paintEvent(QPaintEvent* event) {
    int highlight = -1;
    const chart::Layout* shown = layout(&highlight);
    QPainter painter(this);
    if (!shown) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                         emptyText_);
        return;
    }
    // Tested after layout() for the same reason: the request may have come from this very paint.
    if (fitPending_) showAfresh();
    // Translating before scaling keeps offset_ in widget pixels, whatever the zoom.
    painter.translate(offset_);
    painter.scale(zoom_, zoom_);
    // Only what is on the widget: a large chart pans as quickly as a small one.
    const QRectF visible(toChart(event->rect().topLeft()), toChart(event->rect().bottomRight()));
    chart::paintChart(painter, *shown, {highlight, false, visible.adjusted(-2, -2, 2, 2)});
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The zoom stays as it was; a smaller widget merely pulls the chart back within reach.
    keepInView();
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    dragging_ = false;
    pressedAt_ = event->position();
    pressedBox_ = boxAtWidget(pressedAt_);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return QWidget::mouseMoveEvent(event);
    const QPointF delta = event->position() - pressedAt_;
    // Small movements remain a click: with a drag distance of 10, 4 across and 3 down add up to 7.
    // pressedAt_ stays put until the limit is passed, so the first pan covers the whole distance
    // and the chart does not lag behind the pointer.
    if (!dragging_ && delta.manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
    panBy(delta);
    pressedAt_ = event->position();
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    unsetCursor();
    // A drag ends here without a click, even when it is released over the box it began on.
    if (dragging_) {
        dragging_ = false;
        return;
    }
    // A click is a press and release on the same box.
    const int box = boxAtWidget(event->position());
    if (box >= 0 && box == pressedBox_) emit boxClicked(box);
}

// Qt sends this in place of the second press, so pressed_ stays false and the release that follows
// sends no second click. The first click has already selected the person.
void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    const int box = boxAtWidget(event->position());
    if (box >= 0) emit boxDoubleClicked(box);
}

void ChartView::wheelEvent(QWheelEvent* event) {
    const QPoint steps = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units: two notches give 1.25 squared, about 1.56, and finer devices
        // zoom by fractions of a step.
        if (steps.y() != 0)
            zoomAround(zoom_ * std::pow(kZoomStep, steps.y() / 120.0), event->position());
    } else {
        // A wheel scrolls; with Shift, sideways.
        QPointF by = event->pixelDelta().isNull() ? QPointF(steps) / 120.0 * kArrowStep
                                                  : QPointF(event->pixelDelta());
        // Swapping the axes turns vertical scrolling into sideways movement.
        if (event->modifiers() & Qt::ShiftModifier) by = QPointF(by.y(), by.x());
        panBy(by);
    }
    event->accept();
}

void ChartView::keyPressEvent(QKeyEvent* event) {
    // The arrows move the view, so the chart goes the other way: Left shifts it to the right.
    QPointF by;
    switch (event->key()) {
        case Qt::Key_Left:
            by = {kArrowStep, 0};
            break;
        case Qt::Key_Right:
            by = {-kArrowStep, 0};
            break;
        case Qt::Key_Up:
            by = {0, kArrowStep};
            break;
        case Qt::Key_Down:
            by = {0, -kArrowStep};
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    panBy(by);
    event->accept();
}

bool ChartView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The whole name and dates, which a small box may have had to shorten.
        auto* help = static_cast<QHelpEvent*>(event);
        const chart::Layout* shown = layout();
        const int index = boxAtWidget(help->pos());
        if (!shown || index < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const chart::Box& box = shown->boxes[static_cast<size_t>(index)];
        // A withheld person shows neither name nor dates.
        QString text = box.withheld ? tr("Living") : QString::fromStdString(box.name);
        if (!box.withheld && !box.dates.empty())
            text += QStringLiteral("\n") + QString::fromStdString(box.dates);
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}
