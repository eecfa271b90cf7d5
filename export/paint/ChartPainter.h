#pragma once
// Draws a chart::Layout with QPainter, in chart units (points, y downwards): the chart tab, the
// printer and PDF files all draw through here, so a chart looks the same on screen and paper.
//
// It looks like the SVG writer's chart: the fills by sex are the SVG writer's own (sexFill), and
// the strokes, dashes and text sizes below match its attributes.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "ChartLayout.h"

class QPainter;

namespace chart {

struct ChartColours {
    static constexpr const char* outline = "#444444";
    static constexpr const char* line = "#666666";
    static constexpr const char* text = "#000000";
    // The selected person's box in the window.
    static constexpr const char* highlight = "#e07b00";
};

// The fill of a box: the SVG writer's colour for the sex, white for a withheld person.
QColor fillColour(const Box& box);

struct PaintOptions {
    // The box drawn with a heavy outline (the selected person), or -1.
    int highlight = -1;
    // A white page behind the chart (paper and PDF); the window paints its own background.
    bool background = false;
    // The part of the chart to draw, in chart units; boxes and lines wholly outside it are
    // skipped (a large chart in a window). Null: all of it.
    QRectF visible;
};

// Paints the whole chart with the painter's current transform mapping chart units.
void paintChart(QPainter& painter, const Layout& layout, const PaintOptions& options = {});

// The box under a point in chart units (a fan segment by its ring, not its bounding box), or -1.
// Later boxes win, as they are drawn on top.
int boxAt(const Layout& layout, QPointF point);

// The transform that shows the whole chart inside target, centred and keeping its proportions,
// scaled by at most maxScale.
QTransform fitTransform(const Layout& layout, const QRectF& target, double maxScale);

}  // namespace chart
