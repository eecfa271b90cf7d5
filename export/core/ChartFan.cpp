// Fan chart: the root in a disc at the centre, generation g in a ring split into 2^g equal
// segments, the father's side first (clockwise). The fan opens upwards, symmetric about the
// vertical. Inner rings are narrower: their text runs along the ring; outer rings carry it
// across, so they are deeper.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ChartBuild.h"
#include "GCFile.h"
#include "INDI.h"

namespace chart::detail {

namespace {

constexpr double kRootRadius = 80;
constexpr double kInnerRing = 64;   // generations 1 and 2
constexpr double kOuterRing = 150;  // generations 3 and beyond

double innerRadius(int generation) {
    const int narrow = std::min(generation - 1, 2);
    const int deep = std::max(generation - 3, 0);
    return kRootRadius + narrow * kInnerRing + deep * kOuterRing;
}

double ringDepth(int generation) {
    return generation <= 2 ? kInnerRing : kOuterRing;
}

struct Extent {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

Point onCircle(double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {radius * std::cos(a), radius * std::sin(a)};
}

// The bounding box of a ring segment around (0, 0): its four corners and every point where it
// crosses an axis.
Extent segmentExtent(const Ring& ring) {
    Extent e;
    bool first = true;
    auto add = [&](Point p) {
        if (first) {
            e = {p.x, p.y, p.x, p.y};
            first = false;
        } else {
            e.add(p.x, p.y);
        }
    };
    const double end = ring.startAngle + ring.spanAngle;
    for (double r : {ring.innerRadius, ring.outerRadius}) {
        add(onCircle(r, ring.startAngle));
        add(onCircle(r, end));
        for (double axis = std::ceil(ring.startAngle / 90) * 90; axis < end; axis += 90)
            add(onCircle(r, axis));
    }
    return e;
}

struct Fan {
    Builder& b;
    int generations;
    double start;
    double angle;

    // Depth is bounded by the generations.
    void place(const INDI& person, int generation, int slot) {
        const int index = b.addBox(person, generation);
        Ring ring;
        if (generation == 0) {
            ring = {0, kRootRadius, 0, 360};
        } else {
            const double span = angle / std::ldexp(1.0, generation);
            ring = {innerRadius(generation), innerRadius(generation) + ringDepth(generation),
                    start + slot * span, span};
        }
        b.box(index).ring = ring;
        if (b.box(index).reference || generation + 1 >= generations) return;
        if (IndiPtr father = person.father(b.store())) place(*father, generation + 1, 2 * slot);
        if (IndiPtr mother = person.mother(b.store())) place(*mother, generation + 1, 2 * slot + 1);
    }
};

}  // namespace

Layout layoutFan(const GCFile& store, const INDI& root, int generations, int angle) {
    Builder builder(store, Kind::Fan);
    // 270 degrees points up (y grows downwards).
    Fan fan{builder, generations, 270 - angle / 2.0, static_cast<double>(angle)};
    fan.place(root, 0, 0);
    Layout layout = std::move(builder.layout());

    std::vector<Extent> extents;
    Extent all;
    for (const Box& box : layout.boxes) {
        extents.push_back(segmentExtent(*box.ring));
        all.add(extents.back().minX, extents.back().minY);
        all.add(extents.back().maxX, extents.back().maxY);
    }
    layout.center = {kMargin - all.minX, kMargin - all.minY};
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        Box& box = layout.boxes[i];
        box.x = layout.center.x + extents[i].minX;
        box.y = layout.center.y + extents[i].minY;
        box.width = extents[i].maxX - extents[i].minX;
        box.height = extents[i].maxY - extents[i].minY;
    }
    layout.width = all.maxX - all.minX + 2 * kMargin;
    layout.height = all.maxY - all.minY + 2 * kMargin;
    return layout;
}

}  // namespace chart::detail
