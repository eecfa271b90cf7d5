#pragma once
// The geometry of a family chart as plain values: boxes and lines in chart units (points, y
// downwards). The window, the PDF and print painter, the SVG writer, the CLI and the web site all
// draw from one Layout, so a chart looks the same wherever it is shown.

#include <optional>
#include <string>
#include <vector>

class GCFile;
class INDI;

namespace chart {

enum class Kind { Pedigree, Descendants, Fan };
enum class Sex { Male, Female, Unknown };

struct Options {
    Kind kind = Kind::Pedigree;
    // Counts the root person's generation: 2 is the person and the parents.
    int generations = 4;
    // Fan charts only: 180, 240 or 360 degrees.
    int angle = 240;
};

// The generations a kind allows, and whether an angle is one a fan chart allows.
int minGenerations(Kind kind);
int maxGenerations(Kind kind);
bool isFanAngle(int angle);

struct Point {
    double x = 0;
    double y = 0;
};

// A segment of a fan chart's ring, around Layout::center. Angles in degrees, 0 pointing right
// and growing clockwise (y grows downwards), as the painter and SVG draw them.
struct Ring {
    double innerRadius = 0;
    double outerRadius = 0;
    double startAngle = 0;
    double spanAngle = 0;
};

struct Box {
    std::string label;  // the individual's label, "@I1@"
    std::string name;   // as the lists show it
    std::string dates;  // life dates as written, or empty
    Sex sex = Sex::Unknown;
    int generation = 0;  // 0 for the root person
    // Someone already drawn in this chart: a small box that is not followed further.
    bool reference = false;
    // Set by a caller that withholds living people (the web site): drawn as "Living", no dates.
    bool withheld = false;
    // Top-left corner and size; for a fan segment, the bounding box of its ring.
    double x = 0, y = 0, width = 0, height = 0;
    std::optional<Ring> ring;  // fan charts only
};

// A polyline between two boxes (parent and child, or spouses), given by its points.
struct Line {
    std::vector<Point> points;
    int from = -1;  // index of a box in Layout::boxes
    int to = -1;
};

struct Layout {
    Kind kind = Kind::Pedigree;
    std::vector<Box> boxes;  // boxes[0] is the root person
    std::vector<Line> lines;
    double width = 0;  // the chart's extent; every box lies inside [0,width] x [0,height]
    double height = 0;
    Point center;  // fan charts: the centre of the rings
};

// The chart of the individual labelled rootLabel, or nothing when no individual has that label.
std::optional<Layout> layoutChart(const GCFile& store, const std::string& rootLabel,
                                  const Options& options);
// The chart of that very record of the store, even when an earlier record has its label.
Layout layoutChart(const GCFile& store, const INDI& root, const Options& options);

}  // namespace chart
