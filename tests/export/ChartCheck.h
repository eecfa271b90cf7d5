/*
 * Judges a finished layout by its coordinates alone, without drawing it. Boxes are compared
 * pairwise through overlaps, and each line is followed through its from and to indexes into the
 * layout's boxes, where onEdge tests its two ends. Small tolerances absorb floating-point
 * rounding.
 */
#pragma once
// Geometry checks shared by the chart tests.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ChartLayout.h"

namespace chartcheck {

// Boxes overlap only if they cross on both axes by more than the tolerance. With a from 0 to 10
// and b starting at 10, 10.000001 < 10 fails, so touching boxes pass.
inline bool overlaps(const chart::Box& a, const chart::Box& b) {
    constexpr double e = 1e-6;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
           b.y + e < a.y + a.height;
}

// On the rectangle's edge, within a hundredth of a point.
inline bool onEdge(const chart::Point& p, const chart::Box& b) {
    constexpr double e = 0.01;
    const bool inside =
        p.x > b.x - e && p.x < b.x + b.width + e && p.y > b.y - e && p.y < b.y + b.height + e;
    // This alone would accept a point far away on the extension of an edge, hence the inside test
    // as well.
    const bool edge = std::abs(p.x - b.x) < e || std::abs(p.x - b.x - b.width) < e ||
                      std::abs(p.y - b.y) < e || std::abs(p.y - b.y - b.height) < e;
    return inside && edge;
}

// No two boxes overlap, every box lies inside the chart, every line joins its two boxes.
inline void expectTidy(const chart::Layout& layout) {
    const auto& boxes = layout.boxes;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const chart::Box& b = boxes[i];
        EXPECT_GT(b.width, 0);
        EXPECT_GT(b.height, 0);
        EXPECT_GE(b.x, 0) << b.label;
        EXPECT_GE(b.y, 0) << b.label;
        EXPECT_LE(b.x + b.width, layout.width + 1e-6) << b.label;
        EXPECT_LE(b.y + b.height, layout.height + 1e-6) << b.label;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlaps(b, boxes[j]))
                << "box " << i << " " << b.label << " overlaps box " << j << " " << boxes[j].label;
    }
    for (const chart::Line& line : layout.lines) {
        // These assertions leave the function on failure, because front, back and the indexing
        // below need them. The sign is tested before the cast, which would turn -1 into a huge
        // index.
        ASSERT_GE(line.points.size(), 2u);
        ASSERT_GE(line.from, 0);
        ASSERT_GE(line.to, 0);
        ASSERT_LT(static_cast<size_t>(line.from), boxes.size());
        ASSERT_LT(static_cast<size_t>(line.to), boxes.size());
        EXPECT_TRUE(onEdge(line.points.front(), boxes[static_cast<size_t>(line.from)]))
            << "line from " << boxes[static_cast<size_t>(line.from)].label;
        EXPECT_TRUE(onEdge(line.points.back(), boxes[static_cast<size_t>(line.to)]))
            << "line to " << boxes[static_cast<size_t>(line.to)].label;
    }
}

// Counts full boxes or reference boxes, not both together.
inline int countLabel(const chart::Layout& layout, const std::string& label, bool reference) {
    int n = 0;
    for (const chart::Box& b : layout.boxes)
        if (b.label == label && b.reference == reference) ++n;
    return n;
}

}  // namespace chartcheck
