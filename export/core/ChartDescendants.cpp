// Descendants chart: the root at the top, one row per generation. A person's spouses stand to
// the right of them, joined by a line; the children of all their families stand below. Each
// subtree owns a band of the chart's width of its own, so no two boxes ever overlap.

#include <algorithm>

#include "ChartBuild.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace chart::detail {

namespace {

constexpr double kSpouseGap = 16;
constexpr double kSiblingGap = 16;
// With boxes 44 high, the tops of two rows lie 84 points apart.
constexpr double kRowGap = 40;

// One person's place in the tree. Boxes and children are held as indices, because nodes are still
// being added while the tree is built and pointers to them would not last.
struct Node {
    int box = -1;
    std::vector<int> spouses;   // boxes
    std::vector<int> children;  // nodes
    double unitWidth = 0;       // the person and their spouses
    double width = 0;           // the whole subtree
};

// Lays the tree out in two passes: build adds the boxes and works out widths from the leaves up,
// then place hands out positions from the root down, for which it needs those widths.
struct Descendants {
    Builder& b;
    int generations;
    std::vector<Node> nodes;

    // Depth is bounded by the generations.
    int build(const INDI& person, int generation) {
        // The slot is taken before any child is built, so the root is node 0.
        const int index = static_cast<int>(nodes.size());
        nodes.push_back({});
        const int box = b.addBox(person, generation);
        nodes[static_cast<size_t>(index)].box = box;
        std::vector<int> spouses, children;
        // A reference box gets neither spouses nor children here, so its unit is the box alone.
        if (!b.box(box).reference) {
            for (const FamPtr& family : person.spouseFamilies(b.store())) {
                if (IndiPtr partner = family->partnerByIdentity(person, b.store()))
                    spouses.push_back(b.addBox(*partner, generation));
                // With generations at 3 the rows are 0, 1 and 2: people in row 2 still get their
                // spouses but no children.
                if (generation + 1 >= generations) continue;
                for (const IndiPtr& child : family->children(b.store()))
                    children.push_back(build(*child, generation + 1));
            }
        }
        // Fetched only now: the recursive calls push to nodes, which may move its elements and
        // leave an earlier reference dangling.
        Node& node = nodes[static_cast<size_t>(index)];
        node.spouses = std::move(spouses);
        node.children = std::move(children);
        node.unitWidth = b.box(box).width;
        // A person and one spouse, both 176 wide, make 176 + 16 + 176 = 368.
        for (int spouse : node.spouses) node.unitWidth += kSpouseGap + b.box(spouse).width;
        double childrenWidth = 0;
        for (int child : node.children)
            childrenWidth += nodes[static_cast<size_t>(child)].width + kSiblingGap;
        // Each child added a gap, but gaps lie only between children, so the last one is taken
        // off: two subtrees of 176 give 368.
        if (!node.children.empty()) childrenWidth -= kSiblingGap;
        node.width = std::max(node.unitWidth, childrenWidth);
        return index;
    }

    void place(int index, double left, int generation) {
        const Node& node = nodes[static_cast<size_t>(index)];
        const double top = kMargin + generation * (kBoxHeight + kRowGap);
        double childrenWidth = 0;
        for (int child : node.children)
            childrenWidth += nodes[static_cast<size_t>(child)].width + kSiblingGap;
        if (!node.children.empty()) childrenWidth -= kSiblingGap;

        // The unit centred over its children, inside the subtree's band.
        double x = left + (node.width - node.unitWidth) / 2;
        if (!node.children.empty()) {
            const double childrenLeft = left + (node.width - childrenWidth) / 2;
            // A unit of 176 over children 368 wide begins 96 in from left. The band is as wide as
            // the larger of the two, so the upper bound does not fall below the lower, as
            // std::clamp requires.
            x = std::clamp(childrenLeft + childrenWidth / 2 - node.unitWidth / 2, left,
                           left + node.width - node.unitWidth);
        }
        Box& person = b.box(node.box);
        person.x = x;
        // A box lower than the row is centred in it: one 28 high starts 8 below top.
        person.y = top + (kBoxHeight - person.height) / 2;
        const double personMid = person.y + person.height / 2;
        const double personRight = person.x + person.width;
        const double personBottom = person.y + person.height;
        x += person.width + kSpouseGap;
        for (size_t i = 0; i < node.spouses.size(); ++i) {
            Box& spouse = b.box(node.spouses[i]);
            spouse.x = x;
            spouse.y = top + (kBoxHeight - spouse.height) / 2;
            x += spouse.width + kSpouseGap;
            if (i == 0) {
                // Beside each other: a short line across the gap.
                b.addLine(node.box, node.spouses[i],
                          {{personRight, personMid}, {spouse.x, personMid}});
            } else {
                // Further out: under the boxes between, a little lower for each.
                const double under = top + kBoxHeight + 4 + 3 * static_cast<double>(i);
                // Starts right of the middle, clear of the line that drops from the centre to the
                // children. The second spouse's line runs 51 below top, the third's 54.
                const double from = person.x + person.width * 0.75;
                const double to = spouse.x + spouse.width / 2;
                b.addLine(node.box, node.spouses[i],
                          {{from, personBottom},
                           {from, under},
                           {to, under},
                           {to, spouse.y + spouse.height}});
            }
        }

        double childLeft = left + (node.width - childrenWidth) / 2;
        // Halfway between the rows, 64 below top. The lines to all children of this person run
        // across at this one level.
        const double busY = top + kBoxHeight + kRowGap / 2;
        const double personCenter = person.x + person.width / 2;
        for (int child : node.children) {
            // The child has to be placed first, because the line to it reads its box position.
            place(child, childLeft, generation + 1);
            childLeft += nodes[static_cast<size_t>(child)].width + kSiblingGap;
            const Box& c = b.box(nodes[static_cast<size_t>(child)].box);
            const double cx = c.x + c.width / 2;
            b.addLine(node.box, nodes[static_cast<size_t>(child)].box,
                      {{personCenter, personBottom}, {personCenter, busY}, {cx, busY}, {cx, c.y}});
        }
    }
};

}  // namespace

Layout layoutDescendants(const GCFile& store, const INDI& root, int generations) {
    Builder builder(store, Kind::Descendants);
    Descendants chart{builder, generations, {}};
    // The order matters: place reads the widths that build leaves in the nodes, and starts from
    // node 0 with its band at the left margin.
    chart.build(root, 0);
    chart.place(0, kMargin, 0);
    Layout layout = std::move(builder.layout());
    for (const Box& box : layout.boxes) {
        layout.width = std::max(layout.width, box.x + box.width + kMargin);
        layout.height = std::max(layout.height, box.y + box.height + kMargin);
    }
    return layout;
}

}  // namespace chart::detail
