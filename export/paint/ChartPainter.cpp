#include "ChartPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ChartSvg.h"

namespace chart {

namespace {

constexpr double kPadding = 5;
// Text sizes in chart units, as the SVG writer's.
constexpr double kNameSize = 11;
constexpr double kDatesSize = 9;
constexpr double kReferenceSize = 8.5;
// A text too long for its box shrinks to this part of its size, and is shortened past that.
constexpr double kLeastShrink = 0.7;
// Rings deeper than this carry their text across the ring, as in the SVG writer.
constexpr double kDeepRing = 100;

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

QString nameOf(const Box& box) {
    return box.withheld ? QStringLiteral("Living") : qText(box.name);
}

QString datesOf(const Box& box) {
    return box.withheld ? QString() : qText(box.dates);
}

// Fonts sized in chart units at a fixed large pixel size and scaled down by the painter, so text
// measures the same at every zoom, on paper and in PDF (small pixel sizes are rounded and hinted).
constexpr double kFontPixels = 100;

QFont chartFont(bool italic) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPixelSize(static_cast<int>(kFontPixels));
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// One line of text, centred on (0, baseline) in a font of `size` chart units; shrunk a little to
// fit `room`, and shortened with an ellipsis past that. Returns the size used.
double drawLine(QPainter& painter, const QString& text, double size, double room, double baseline,
                bool italic) {
    if (text.isEmpty() || room <= 0) return size;
    const QFont font = chartFont(italic);
    const QFontMetricsF metrics(font);
    const double natural = metrics.horizontalAdvance(text);
    if (natural > 0)
        size = std::min(size, std::max(size * kLeastShrink, room * kFontPixels / natural));
    const double scale = size / kFontPixels;
    const QString shown = metrics.elidedText(text, Qt::ElideRight, room / scale);
    painter.save();
    painter.translate(0, baseline);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(QColor(ChartColours::text));
    painter.drawText(QPointF(-metrics.horizontalAdvance(shown) / 2, 0), shown);
    painter.restore();
    return size;
}

// Draws the name and the dates centred in a rectangle of the given size around the origin.
void drawLabel(QPainter& painter, const Box& box, double width, double height) {
    const QString name = nameOf(box);
    const QString dates = datesOf(box);
    const double room = std::max(0.0, width - 2 * kPadding);
    double nameSize = box.reference ? kReferenceSize : kNameSize;
    double datesSize = box.reference ? kReferenceSize - 1 : kDatesSize;
    // Two lines when both fit the height; else the name alone, as large as the height allows.
    const bool twoLines = !dates.isEmpty() && height >= 24;
    const double scale = std::min(1.0, height * (twoLines ? 0.4 : 0.7) / nameSize);
    nameSize *= scale;
    datesSize *= scale;
    if (nameSize < 2) return;
    if (!twoLines) {
        drawLine(painter, name, nameSize, room, nameSize * 0.35, box.reference);
        return;
    }
    const double gap = nameSize * 0.25;
    // A name made smaller to fit takes its dates down with it.
    const double used = drawLine(painter, name, nameSize, room, -gap, box.reference);
    datesSize *= used / nameSize;
    drawLine(painter, dates, datesSize, room, datesSize + gap, box.reference);
}

QPen outlinePen(const Box& box, bool highlighted) {
    QPen pen(QColor(highlighted ? ChartColours::highlight : ChartColours::outline));
    pen.setWidthF(highlighted ? 3 : 1);
    if (box.reference && !highlighted) pen.setDashPattern({4, 2});
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Qt's angles run counter-clockwise with y upwards; the layout's run clockwise with y downwards.
QPainterPath ringPath(const Ring& ring, const Point& centre) {
    const QPointF c(centre.x, centre.y);
    const double outer = ring.outerRadius;
    const double inner = ring.innerRadius;
    const QRectF outerRect(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerRect(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    QPainterPath path;
    if (ring.spanAngle >= 360) {
        path.addEllipse(outerRect);
        if (inner > 0) path.addEllipse(innerRect);
        path.setFillRule(Qt::OddEvenFill);
        return path;
    }
    if (inner <= 0) {
        path.moveTo(c);
    } else {
        path.arcMoveTo(innerRect, -ring.startAngle);
    }
    path.arcTo(outerRect, -ring.startAngle, -ring.spanAngle);
    if (inner > 0) path.arcTo(innerRect, -(ring.startAngle + ring.spanAngle), ring.spanAngle);
    path.closeSubpath();
    return path;
}

void drawBox(QPainter& painter, const Box& box, bool highlighted) {
    const QRectF rect(box.x, box.y, box.width, box.height);
    painter.setPen(outlinePen(box, highlighted));
    painter.setBrush(fillColour(box));
    painter.drawRoundedRect(rect, 4, 4);
    painter.save();
    painter.translate(rect.center());
    drawLabel(painter, box, box.width, box.height);
    painter.restore();
}

void drawSegment(QPainter& painter, const Box& box, const Point& centre, bool highlighted) {
    const Ring& ring = *box.ring;
    painter.setPen(outlinePen(box, highlighted));
    painter.setBrush(fillColour(box));
    painter.drawPath(ringPath(ring, centre));

    painter.save();
    painter.translate(centre.x, centre.y);
    const double depth = ring.outerRadius - ring.innerRadius;
    if (ring.innerRadius <= 0 || ring.spanAngle >= 360) {
        // The root's disc: level text across it, in the square it holds.
        if (ring.innerRadius <= 0) {
            // Two short lines across the middle have nearly the whole diameter.
            drawLabel(painter, box, 2 * ring.outerRadius - 8, ring.outerRadius);
        } else {
            painter.translate(0, -(ring.innerRadius + depth / 2));
            drawLabel(painter, box, depth * 2, depth);
        }
        painter.restore();
        return;
    }
    const double middle = ring.startAngle + ring.spanAngle / 2;
    const double radius = ring.innerRadius + depth / 2;
    const double arc = radius * ring.spanAngle * std::numbers::pi / 180;
    painter.rotate(middle);
    painter.translate(radius, 0);
    // Wide, shallow segments carry the text along the ring; narrow, deep ones across it. Either
    // way the text is turned so that it never reads upside down.
    const double pointing = std::fmod(std::fmod(middle, 360) + 360, 360);
    if (depth <= kDeepRing) {
        const bool below = pointing > 0 && pointing < 180;
        painter.rotate(below ? -90 : 90);
        drawLabel(painter, box, arc * 0.92, depth);
    } else {
        const bool left = pointing > 90 && pointing < 270;
        if (left) painter.rotate(180);
        drawLabel(painter, box, depth, arc * 0.95);
    }
    painter.restore();
}

double normalised(double degrees) {
    const double d = std::fmod(degrees, 360);
    return d < 0 ? d + 360 : d;
}

bool inRing(const Ring& ring, const Point& centre, QPointF point) {
    const double dx = point.x() - centre.x;
    const double dy = point.y() - centre.y;
    const double distance = std::hypot(dx, dy);
    if (distance < ring.innerRadius || distance > ring.outerRadius) return false;
    if (ring.spanAngle >= 360) return true;
    const double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
    return normalised(angle - ring.startAngle) <= ring.spanAngle;
}

}  // namespace

QColor fillColour(const Box& box) {
    QColor fill(sexFill(box.withheld ? Sex::Unknown : box.sex));
    // A reference box is paler, as in the SVG writer.
    if (box.reference) fill.setAlphaF(0.6);
    return fill;
}

void paintChart(QPainter& painter, const Layout& layout, const PaintOptions& options) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (options.background) painter.fillRect(QRectF(0, 0, layout.width, layout.height), Qt::white);

    QPen linePen{QColor(ChartColours::line)};
    linePen.setWidthF(1);
    painter.setPen(linePen);
    painter.setBrush(Qt::NoBrush);
    const bool everything = options.visible.isNull();
    for (const Line& line : layout.lines) {
        if (line.points.size() < 2) continue;
        QPolygonF polygon;
        for (const Point& p : line.points) polygon << QPointF(p.x, p.y);
        // A straight line has an empty bounding rectangle; a pen's width around it still counts.
        if (!everything &&
            !options.visible.intersects(polygon.boundingRect().adjusted(-1, -1, 1, 1)))
            continue;
        painter.drawPolyline(polygon);
    }
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        const Box& box = layout.boxes[i];
        if (!everything && !options.visible.intersects(
                               QRectF(box.x, box.y, box.width, box.height).adjusted(-3, -3, 3, 3)))
            continue;
        const bool highlighted = static_cast<int>(i) == options.highlight;
        if (box.ring)
            drawSegment(painter, box, layout.center, highlighted);
        else
            drawBox(painter, box, highlighted);
    }
    // The highlighted box again, so its outline is not covered by a neighbour's.
    if (options.highlight >= 0 && options.highlight < static_cast<int>(layout.boxes.size())) {
        const Box& box = layout.boxes[static_cast<size_t>(options.highlight)];
        painter.setPen(outlinePen(box, true));
        painter.setBrush(Qt::NoBrush);
        if (box.ring)
            painter.drawPath(ringPath(*box.ring, layout.center));
        else
            painter.drawRoundedRect(QRectF(box.x, box.y, box.width, box.height), 4, 4);
    }
    painter.restore();
}

int boxAt(const Layout& layout, QPointF point) {
    for (int i = static_cast<int>(layout.boxes.size()) - 1; i >= 0; --i) {
        const Box& box = layout.boxes[static_cast<size_t>(i)];
        if (box.ring) {
            if (inRing(*box.ring, layout.center, point)) return i;
        } else if (QRectF(box.x, box.y, box.width, box.height).contains(point)) {
            return i;
        }
    }
    return -1;
}

QTransform fitTransform(const Layout& layout, const QRectF& target, double maxScale) {
    const double width = std::max(layout.width, 1.0);
    const double height = std::max(layout.height, 1.0);
    const double scale = std::min({target.width() / width, target.height() / height, maxScale});
    QTransform transform;
    transform.translate(target.center().x() - scale * width / 2,
                        target.center().y() - scale * height / 2);
    transform.scale(scale, scale);
    return transform;
}

}  // namespace chart
