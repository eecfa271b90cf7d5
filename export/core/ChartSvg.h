#pragma once
// A chart as SVG: a standalone document (kinloom-cli chart) or a fragment to place inside an
// HTML page (the web site). Every text is a real <text> element, so it can be found and copied.
// Styling is in attributes, not a style sheet, so an inline chart cannot restyle its page.

#include <functional>
#include <optional>
#include <string>

#include "ChartLayout.h"

namespace chart {

// The link of a box: label ("@I1@") to href, or nothing for a box without a link. Withheld
// boxes are never linked.
using LinkFor = std::function<std::optional<std::string>(const std::string& label)>;

// Fill colours by sex; their lightness differs by 20% or more, so they stay apart in grey.
const char* sexFill(Sex sex);

// With the XML declaration.
std::string svgDocument(const Layout& layout, const LinkFor& link = {});
// An <svg> element and nothing before it.
std::string svgFragment(const Layout& layout, const LinkFor& link = {});

// Escaped for XML text and attribute values: & < > " become entities, control characters are
// dropped (XML 1.0 cannot hold most of them).
std::string xmlEscape(std::string_view text);

}  // namespace chart
