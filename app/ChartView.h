#pragma once
// The canvas of the chart tab: draws a chart layout, zooms (Ctrl+wheel, zoomIn/zoomOut, fit) and
// pans (dragging, the wheel, the arrow keys), and says which box was clicked or double-clicked.
//
// It asks its source for the layout each time it draws or tests a point, so whoever owns the
// chart can lay it out lazily, only when something changed.

#include <QPointF>
#include <QWidget>
#include <functional>

#include "ChartLayout.h"

class ChartView : public QWidget {
    Q_OBJECT

public:
    // The chart to show, or null for none; `highlight` receives the box to draw as selected.
    using Source = std::function<const chart::Layout*(int& highlight)>;

    explicit ChartView(QWidget* parent = nullptr);
    void setSource(Source source) { source_ = std::move(source); }

    double zoom() const { return zoom_; }
    void zoomIn();
    void zoomOut();
    // Shows the whole chart, never enlarged past a comfortable size.
    void fit();
    // The next drawing shows a new chart (rather than a changed one) afresh: whole when that
    // leaves its text readable, else readable and centred on the root person's box.
    void showAfreshOnNextPaint() { fitPending_ = true; }
    // Where a point of the chart (chart units) is on the widget.
    QPointF toWidget(QPointF chartPoint) const { return offset_ + chartPoint * zoom_; }
    QPointF toChart(QPointF widgetPoint) const { return (widgetPoint - offset_) / zoom_; }
    // The text shown when there is no chart.
    void setEmptyText(const QString& text);

    static constexpr double kMinZoom = 0.01;
    static constexpr double kMaxZoom = 8;

signals:
    void boxClicked(int index);
    void boxDoubleClicked(int index);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    const chart::Layout* layout(int* highlight = nullptr) const;
    int boxAtWidget(QPointF point);
    // Zooms keeping the chart point under `anchor` (widget coordinates) in place.
    void zoomAround(double zoom, QPointF anchor);
    void panBy(QPointF delta);
    // Keeps part of the chart in view, however far it is dragged.
    void keepInView();
    void showAfresh();

    Source source_;
    double zoom_ = 1;
    QPointF offset_;  // where the chart's origin is on the widget
    bool fitPending_ = true;
    QString emptyText_;
    // A press: where, on which box, and whether it has become a drag.
    QPointF pressedAt_;
    int pressedBox_ = -1;
    bool pressed_ = false;
    bool dragging_ = false;
};
