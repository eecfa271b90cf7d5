#pragma once
// What the three chart layouts share: the box of a person and the set of people already drawn.
// Internal to the chart layout; callers use ChartLayout.h.

#include <string>
#include <unordered_set>

#include "ChartLayout.h"

class INDI;

namespace chart::detail {

// Sizes in points.
inline constexpr double kBoxWidth = 176;
inline constexpr double kBoxHeight = 44;
inline constexpr double kReferenceWidth = 128;
inline constexpr double kReferenceHeight = 28;
inline constexpr double kMargin = 12;

// The name as the Individuals list shows it: given name, surname and suffix ("?" unrecorded).
std::string chartName(const INDI& person);
// The birth and death DATE values as written, joined by an en dash: "1819–1901", "ABT 1850–",
// "" when neither has a date. In a 7.0 document a PHRASE follows its date in parentheses.
std::string chartDates(const GCFile& store, const INDI& person);
Sex chartSex(const INDI& person);

class Builder {
public:
    explicit Builder(const GCFile& store, Kind kind) : store_(store) { layout_.kind = kind; }

    // Adds the person's box. Someone already drawn gets a small reference box, which the caller
    // does not follow further; so a cycle in the links ends.
    int addBox(const INDI& person, int generation);
    Box& box(int index) { return layout_.boxes[static_cast<size_t>(index)]; }
    int addLine(int from, int to, std::vector<Point> points);

    const GCFile& store() const { return store_; }
    Layout& layout() { return layout_; }

private:
    const GCFile& store_;
    Layout layout_;
    std::unordered_set<const INDI*> drawn_;
};

Layout layoutPedigree(const GCFile& store, const INDI& root, int generations);
Layout layoutDescendants(const GCFile& store, const INDI& root, int generations);
Layout layoutFan(const GCFile& store, const INDI& root, int generations, int angle);

}  // namespace chart::detail
