/*
 * Writes a finished Layout as SVG by appending to one string. Writer::svg emits the root element,
 * then the lines, then each box as a rectangle or a ring segment, depending on whether it has a
 * ring. A box is wrapped in a link or a group: openBox writes the start tag and leaves the
 * matching end tag in pendingClose for its caller. Text is decoded to code points, measured by
 * estimated glyph widths, cut to its room and escaped last. Nothing here changes the layout or
 * moves a box.
 */
#include "ChartSvg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace chart {

namespace {

constexpr const char* kFont = "sans-serif";
constexpr double kNameSize = 11;
constexpr double kDatesSize = 9;
constexpr double kReferenceSize = 8.5;
// About how wide a glyph of a common sans-serif is, in ems, erring wide: enough to tell when a
// text would overflow its box, since SVG itself cannot measure.
double glyphWidth(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        if (c == 'i' || c == 'j' || c == 'l') return 0.28;
        if (c == 'f' || c == 'r' || c == 't') return 0.41;
        if (c == 'm' || c == 'w') return 0.92;
        return 0.6;
    }
    if (c >= 'A' && c <= 'Z') {
        if (c == 'I' || c == 'J') return 0.32;
        if (c == 'M' || c == 'W') return 0.95;
        return 0.7;
    }
    if (c >= '0' && c <= '9') return 0.64;
    if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == '!' ||
        c == '|')
        return 0.32;
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '-') return 0.39;
    // Other ASCII counts 0.62 em; everything beyond it, accented letters included, counts 0.7.
    return c < 0x80 ? 0.62 : 0.7;
}

// "Ida" at size 11 is (0.32 + 0.6 + 0.6) * 11 = 16.72 units.
double textWidth(const std::u32string& glyphs, double size) {
    double width = 0;
    for (char32_t c : glyphs) width += glyphWidth(c);
    return width * size;
}

// Fixed, at most two decimals, never a locale's decimal comma.
std::string num(double v) {
    // Without this, -0.004 would come out as "-0".
    if (std::abs(v) < 0.005) v = 0;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    // There are always two decimals at this point, so the trimming of zeros stops at the point and
    // cannot eat into the whole number: "100.00" becomes "100." and then "100", "12.50" becomes
    // "12.5".
    std::string s(buffer, end);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// The next code point of UTF-8 text, or U+FFFD for a byte that starts no valid sequence.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    // The index i must be inside the text. Each call moves it on by at least one byte, so loops
    // over the text end.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte in lead position gives 0.
    int length = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
        // Also reached when the text ends inside a sequence. Only the lead byte is skipped.
        ++i;
        return length == 1 ? lead : 0xFFFD;
    }
    // The mask keeps the payload bits of the lead, five of them for two bytes. For C3 A9 that
    // leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            // Skips the lead alone, so the byte that broke the sequence is read again as the start
            // of the next character.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    i += static_cast<size_t>(length);
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past the end of Unicode and
    // surrogates. The index has already moved, so the whole sequence yields one U+FFFD.
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

// Does not check the value: callers pass what nextCodePoint returned or a constant, so no
// surrogate gets here. U+2026 becomes E2 80 A6.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string codePoints(std::string_view text) {
    std::u32string result;
    for (size_t i = 0; i < text.size();) result += nextCodePoint(text, i);
    return result;
}

// Holds references to the layout and the link function, so both must outlive it.
struct Writer {
    const Layout& layout;
    const LinkFor& link;
    std::string out;

    // Writes one line centred on x with its baseline at y. The room is the width it may take, in
    // chart units; with a transform, x and y are in the transformed frame.
    void text(double x, double y, double size, double room, std::string_view content,
              bool italic = false, std::string_view transform = {}) {
        if (content.empty()) return;
        // Too long for its room: cut, with an ellipsis. Not squeezed with textLength alone, since
        // not every renderer honours it.
        std::u32string glyphs = codePoints(content);
        std::string shown(content);
        double width = textWidth(glyphs, size);
        if (width > room) {
            // Stops at one glyph, so there is always a last one to replace below.
            while (glyphs.size() > 1 && width > room) {
                width -= glyphWidth(glyphs.back()) * size;
                glyphs.pop_back();
            }
            // The ellipsis takes the place of the last glyph kept, which may be narrower.
            glyphs.back() = U'\u2026';
            shown.clear();
            for (char32_t c : glyphs) appendUtf8(shown, c);
        }
        out += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\"" + num(size) +
               "\" text-anchor=\"middle\"";
        if (italic) out += " font-style=\"italic\"";
        if (!transform.empty()) out += " transform=\"" + std::string(transform) + "\"";
        // Measured again because the ellipsis can push the text back over its room. "Will" at size
        // 10 in a room of 16 is cut from 17.9 to 15.1, but "Wi…" is 19.3 and gets squeezed to 16.
        if (textWidth(glyphs, size) > room)
            out += " textLength=\"" + num(room) + "\" lengthAdjust=\"spacingAndGlyphs\"";
        // Escaped only after the cut, so an entity such as &amp; is never split.
        out += ">" + xmlEscape(shown) + "</text>\n";
    }

    void openBox(const Box& box) {
        std::optional<std::string> href;
        // A withheld box is not even offered to the link function, and it gets no title below,
        // since either could tell who it is.
        if (link && !box.withheld) href = link(box.label);
        out += href ? "<a href=\"" + xmlEscape(*href) + "\">" : std::string("<g>");
        if (!box.withheld) out += "<title>" + xmlEscape(box.name) + "</title>";
        out += "\n";
        // One string is enough because boxes do not nest. The caller must append it after its
        // shape and text.
        pendingClose = href ? "</a>\n" : "</g>\n";
    }

    std::string shapeStyle(const Box& box) const {
        // The colour would give away the sex of a withheld person, so that box takes the neutral
        // fill.
        std::string style = std::string("fill=\"") +
                            sexFill(box.withheld ? Sex::Unknown : box.sex) +
                            "\" stroke=\"#444444\" stroke-width=\"1\"";
        if (box.reference) style += " stroke-dasharray=\"4 2\"";
        return style;
    }

    void rectBox(const Box& box) {
        openBox(box);
        out += "<rect x=\"" + num(box.x) + "\" y=\"" + num(box.y) + "\" width=\"" + num(box.width) +
               "\" height=\"" + num(box.height) + "\" rx=\"4\" " + shapeStyle(box) + "/>\n";
        const double cx = box.x + box.width / 2;
        // Leaves 5 units free at either side.
        const double room = box.width - 10;
        const std::string name = box.withheld ? "Living" : box.name;
        const std::string dates = box.withheld ? "" : box.dates;
        if (box.reference) {
            const double size = kReferenceSize;
            if (dates.empty()) {
                // Text is placed by its baseline; about a third of the font size below the middle
                // makes it look vertically centred.
                text(cx, box.y + box.height / 2 + size * 0.35, size, room, name, true);
            } else {
                text(cx, box.y + box.height / 2 - 1.5, size, room, name, true);
                text(cx, box.y + box.height / 2 + size - 0.5, size - 1, room, dates, true);
            }
        } else if (dates.empty()) {
            text(cx, box.y + box.height / 2 + kNameSize * 0.35, kNameSize, room, name);
        } else {
            // The two baselines straddle the middle: the name 2.5 above it, the dates 9 + 1.5 =
            // 10.5 below.
            text(cx, box.y + box.height / 2 - 2.5, kNameSize, room, name);
            text(cx, box.y + box.height / 2 + kDatesSize + 1.5, kDatesSize, room, dates);
        }
        out += pendingClose;
    }

    // The box must have a ring; svg() checks that before calling.
    void segment(const Box& box) {
        const Ring& ring = *box.ring;
        const Point c = layout.center;
        const auto at = [&](double r, double degrees) {
            const double a = degrees * std::numbers::pi / 180;
            return Point{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        };
        openBox(box);
        // An SVG arc that ends where it starts draws nothing, so the full disc of the root has to
        // be a circle.
        if (ring.spanAngle >= 360 && ring.innerRadius <= 0) {
            out += "<circle cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" r=\"" +
                   num(ring.outerRadius) + "\" " + shapeStyle(box) + "/>\n";
        } else {
            const double end = ring.startAngle + ring.spanAngle;
            // Two points on a circle are joined by a short and a long arc; this flag picks the
            // long one for spans over half a turn.
            const char* large = ring.spanAngle > 180 ? "1" : "0";
            const Point o1 = at(ring.outerRadius, ring.startAngle), o2 = at(ring.outerRadius, end);
            const Point i1 = at(ring.innerRadius, ring.startAngle), i2 = at(ring.innerRadius, end);
            // Outer arc clockwise (sweep 1), straight in to the inner radius, inner arc back the
            // other way (sweep 0), then closed along the starting edge.
            out += "<path d=\"M" + num(o1.x) + " " + num(o1.y) + "A" + num(ring.outerRadius) + " " +
                   num(ring.outerRadius) + " 0 " + large + " 1 " + num(o2.x) + " " + num(o2.y) +
                   "L" + num(i2.x) + " " + num(i2.y) + "A" + num(ring.innerRadius) + " " +
                   num(ring.innerRadius) + " 0 " + large + " 0 " + num(i1.x) + " " + num(i1.y) +
                   "Z\" " + shapeStyle(box) + "/>\n";
        }
        segmentText(box, ring);
        out += pendingClose;
    }

    // Narrow rings carry their text along the ring, deep rings across it; never upside down.
    void segmentText(const Box& box, const Ring& ring) {
        const std::string name = box.withheld ? "Living" : box.name;
        const std::string dates = box.withheld ? "" : box.dates;
        const double depth = ring.outerRadius - ring.innerRadius;
        const double span = ring.spanAngle * std::numbers::pi / 180;
        // The room is the length along the text, the thickness the space across it, the rotation
        // its direction in degrees.
        double room, thickness, rotation;
        Point p;
        if (ring.innerRadius <= 0) {
            p = layout.center;
            room = 2 * ring.outerRadius - 12;
            thickness = 2 * ring.outerRadius;
            rotation = 0;
        } else {
            const double mid = ring.startAngle + ring.spanAngle / 2;
            const double r = ring.innerRadius + depth / 2;
            const double a = mid * std::numbers::pi / 180;
            p = {layout.center.x + r * std::cos(a), layout.center.y + r * std::sin(a)};
            // The limit lies between the two ring depths of the fan, 64 and 150.
            if (depth > 100) {
                room = depth - 12;
                // Measured at the inner edge, where the segment is narrowest.
                thickness = ring.innerRadius * span;
                rotation = mid;
            } else {
                // The text is straight, so its room is the chord at the middle radius, not the
                // arc: 60 degrees at radius 176 gives 176 - 8 = 168. From half a turn on the
                // diameter is used, as the chord would shrink again.
                room = (span >= std::numbers::pi ? 2 * r : 2 * r * std::sin(span / 2)) - 8;
                thickness = depth;
                rotation = mid + 90;
            }
            // Brought into 0 to 360 first, so one test finds text that would be upside down. A
            // direction of 150 becomes -30, the same line read from the other end.
            rotation = std::fmod(rotation, 360);
            if (rotation < 0) rotation += 360;
            if (rotation > 90 && rotation < 270) rotation -= 180;
        }
        // Keeps the room, and any textLength made from it, positive in very small segments.
        room = std::max(room, 4.0);
        // Moves the origin to the middle of the segment before turning, so the offsets passed to
        // text() below are relative to that point and follow the rotation.
        const std::string transform =
            "translate(" + num(p.x) + " " + num(p.y) + ") rotate(" + num(rotation) + ")";
        // In a thinner segment the dates are left out and the name has the space to itself.
        const bool twoLines = !dates.empty() && thickness >= 24;
        // A thickness of 24 gives 9.6 for the name above dates; without dates 24 * 0.7 = 16.8 is
        // capped at the normal size.
        double size = std::min(box.reference ? kReferenceSize : kNameSize,
                               thickness * (twoLines ? 0.4 : 0.7));
        // Too small to read: the segment stays without text, though openBox has already written
        // its title unless it is withheld.
        if (size < 2) return;
        if (twoLines) {
            text(0, -2, size, room, name, box.reference, transform);
            text(0, size * 0.9 + 1, size * kDatesSize / kNameSize, room, dates, box.reference,
                 transform);
        } else {
            text(0, size * 0.35, size, room, name, box.reference, transform);
        }
    }

    void line(const Line& l) {
        out += "<polyline points=\"";
        for (size_t i = 0; i < l.points.size(); ++i) {
            if (i) out += " ";
            out += num(l.points[i].x) + "," + num(l.points[i].y);
        }
        // The root element sets a black fill that is inherited, so without fill="none" the bends
        // would be filled in.
        out += "\" fill=\"none\" stroke=\"#666666\" stroke-width=\"1\"/>\n";
    }

    std::string pendingClose;

    void svg() {
        const char* what = layout.kind == Kind::Pedigree      ? "Pedigree chart"
                           : layout.kind == Kind::Descendants ? "Descendants chart"
                                                              : "Fan chart";
        // The viewBox equals the size, so a chart unit is one SVG unit. The fill set here is the
        // text colour.
        out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(layout.width) +
               "\" height=\"" + num(layout.height) + "\" viewBox=\"0 0 " + num(layout.width) + " " +
               num(layout.height) + "\" role=\"img\" aria-label=\"" + what + "\" font-family=\"" +
               kFont + "\" fill=\"#000000\">\n";
        // Lines come first so that boxes are painted over them.
        for (const Line& l : layout.lines) line(l);
        for (const Box& box : layout.boxes) box.ring ? segment(box) : rectBox(box);
        out += "</svg>\n";
    }
};

}  // namespace

const char* sexFill(Sex sex) {
    switch (sex) {
        case Sex::Male:
            return "#397bc6";  // lightness 50%
        case Sex::Female:
            return "#ed9bb7";  // 77%
        case Sex::Unknown:
            break;
    }
    return "#ffffff";  // 100%
}

// Bytes that are not valid UTF-8 come out as U+FFFD, so the result is always valid. Apostrophes
// stay as they are, so attributes built from it must use double quotes, as Writer's do.
std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Tabs and line breaks are dropped too, not turned into spaces. The break leaves
                // only the switch; the loop goes on with the next character.
                if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF) break;
                appendUtf8(out, c);
        }
    }
    return out;
}

std::string svgFragment(const Layout& layout, const LinkFor& link) {
    // Initialised in declaration order: the last two are out and pendingClose.
    Writer writer{layout, link, {}, {}};
    writer.svg();
    // A member is not moved automatically on return; without the move the whole text would be
    // copied.
    return std::move(writer.out);
}

std::string svgDocument(const Layout& layout, const LinkFor& link) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svgFragment(layout, link);
}

}  // namespace chart
