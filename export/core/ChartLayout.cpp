/*
 * Turns a person and chart options into a Layout. layoutChart brings the options into range and
 * hands over to the layout function of the chosen kind. That function drives a Builder, whose
 * addBox and addLine append to one shared Layout and answer with indices, so boxes and lines refer
 * to each other by number. The pedigree is placed by recursion: ancestors get their rows first and
 * each child is then centred on its parents. The chart's size is measured last, once no box moves
 * any more.
 */
#include "ChartLayout.h"

#include <algorithm>

#include "ChartBuild.h"
#include "DatePhrase.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace chart {

// Lower bound of the clamp in layoutChart: a request for 0 generations becomes 1 for descendants
// and 2 for the other kinds.
int minGenerations(Kind kind) {
    return kind == Kind::Descendants ? 1 : 2;
}

// Also bounds the recursion and the size of a chart: ten full generations of ancestors are 2^10 -
// 1 = 1023 boxes.
int maxGenerations(Kind) {
    return 10;
}

bool isFanAngle(int angle) {
    return angle == 180 || angle == 240 || angle == 360;
}

std::optional<Layout> layoutChart(const GCFile& store, const std::string& rootLabel,
                                  const Options& options) {
    const IndiPtr root = store.indiWithLabel(rootLabel);
    if (!root) return std::nullopt;
    return layoutChart(store, *root, options);
}

Layout layoutChart(const GCFile& store, const INDI& root, const Options& options) {
    // A caller that did not check gets the nearest chart it could have asked for.
    const int generations =
        std::clamp(options.generations, minGenerations(options.kind), maxGenerations(options.kind));
    switch (options.kind) {
        case Kind::Pedigree:
            return detail::layoutPedigree(store, root, generations);
        case Kind::Descendants:
            return detail::layoutDescendants(store, root, generations);
        case Kind::Fan:
            break;
    }
    // An angle the fan does not allow becomes 240, not the nearest allowed one: 190 gives 240, not
    // 180.
    return detail::layoutFan(store, root, generations,
                             isFanAngle(options.angle) ? options.angle : 240);
}

namespace detail {

namespace {

std::string dateText(const GCFile& store, const INDI& person, std::string_view tag) {
    const FieldPtr event = person.subfieldWithType(tag);
    const FieldPtr date = event ? event->subfieldWithType("DATE") : nullptr;
    if (!date) return {};
    // Only a GEDCOM 7 store has its PHRASE looked up; otherwise the DATE value is returned as
    // written.
    if (!store.isGedcom7()) return date->fieldValue();
    const FieldPtr phrase = date->subfieldWithType("PHRASE");
    return dateWithPhrase(
        date->fieldValue(),
        phrase ? std::optional<std::string_view>(phrase->fieldValue()) : std::nullopt);
}

}  // namespace

std::string chartName(const INDI& person) {
    std::string name = person.firstName() + " " + person.lastName();
    if (std::string suffix = person.nameSuffix(); !suffix.empty()) name += " " + suffix;
    return name;
}

std::string chartDates(const GCFile& store, const INDI& person) {
    const std::string birth = dateText(store, person, "BIRT");
    const std::string death = dateText(store, person, "DEAT");
    if (birth.empty() && death.empty()) return {};
    // The dash stays when one date is missing, so "1850–" is a birth alone and "–1910" a death
    // alone.
    return birth + "\u2013" + death;
}

// The match is exact: an empty value or anything but "M" and "F" is Unknown.
Sex chartSex(const INDI& person) {
    const std::string sex = person.sex();
    return sex == "M" ? Sex::Male : sex == "F" ? Sex::Female : Sex::Unknown;
}

int Builder::addBox(const INDI& person, int generation) {
    Box box;
    box.label = person.fieldValue();
    box.name = chartName(person);
    box.dates = chartDates(store_, person);
    box.sex = chartSex(person);
    box.generation = generation;
    // People are told apart by the address of their record, so callers must pass the store's own
    // object, not a copy. The first visit draws the full box; insert fails on a later one, which
    // makes that box a reference.
    box.reference = !drawn_.insert(&person).second;
    box.width = box.reference ? kReferenceWidth : kBoxWidth;
    box.height = box.reference ? kReferenceHeight : kBoxHeight;
    // Growing the vector may move the boxes: keep the returned index across calls, not a reference
    // to a Box.
    layout_.boxes.push_back(std::move(box));
    return static_cast<int>(layout_.boxes.size()) - 1;
}

int Builder::addLine(int from, int to, std::vector<Point> points) {
    layout_.lines.push_back(Line{std::move(points), from, to});
    return static_cast<int>(layout_.lines.size()) - 1;
}

namespace {

// Pedigree: one column per generation, left to right. Every box without drawn parents takes the
// next row of the chart; a box with parents sits midway between them. Rows have the height of a
// full box, so two boxes of one column never overlap, whatever mix of full and reference boxes.
constexpr double kColumnGap = 36;
constexpr double kRowGap = 8;

struct Pedigree {
    Builder& b;
    int generations;
    // Top edge of the next free row, shared by the whole recursion.
    double nextRow = kMargin;

    // The box's index; its centre line is set. Depth is bounded by the generations.
    int place(const INDI& person, int generation) {
        // Added before the parents are visited, so the root is box 0 and a person who turns up
        // among their own ancestors becomes a reference, which ends the loop.
        const int index = b.addBox(person, generation);
        b.box(index).x = kMargin + generation * (kBoxWidth + kColumnGap);
        std::vector<int> parents;
        if (!b.box(index).reference && generation + 1 < generations) {
            for (const IndiPtr& parent : {person.father(b.store()), person.mother(b.store())})
                if (parent) parents.push_back(place(*parent, generation + 1));
        }
        // Taken only after the recursion, because placing the parents adds boxes. From here on
        // only lines are added, so the reference stays good.
        Box& box = b.box(index);
        double center;
        if (parents.empty()) {
            // A reference box takes a full row too and is centred in it.
            center = nextRow + kBoxHeight / 2;
            nextRow += kBoxHeight + kRowGap;
        } else {
            const Box& first = b.box(parents.front());
            const Box& last = b.box(parents.back());
            // With centres at 30 and 70 this gives 50. With a single parent, first and last are
            // the same box and the child is level with it.
            center = (first.y + first.height / 2 + last.y + last.height / 2) / 2;
        }
        box.y = center - box.height / 2;
        const double right = box.x + box.width;
        const double elbow = right + kColumnGap / 2;
        for (int parent : parents) {
            const Box& p = b.box(parent);
            const double py = p.y + p.height / 2;
            // Out of the child's right edge to the middle of the column gap, up or down to the
            // parent's centre line, then on to the parent's left edge.
            b.addLine(index, parent, {{right, center}, {elbow, center}, {elbow, py}, {p.x, py}});
        }
        return index;
    }
};

// Only ever enlarges the layout. Lines are not measured, since they run between boxes that are.
void fitExtent(Layout& layout) {
    for (const Box& box : layout.boxes) {
        layout.width = std::max(layout.width, box.x + box.width + kMargin);
        layout.height = std::max(layout.height, box.y + box.height + kMargin);
    }
}

}  // namespace

Layout layoutPedigree(const GCFile& store, const INDI& root, int generations) {
    Builder builder(store, Kind::Pedigree);
    Pedigree pedigree{builder, generations};
    pedigree.place(root, 0);
    // Empties the builder, so it must come after the last addBox or addLine.
    Layout layout = std::move(builder.layout());
    fitExtent(layout);
    return layout;
}

}  // namespace detail
}  // namespace chart
