#pragma once
// Builds the text of one HTML page. Text is escaped by default; the page's own markup can only
// be given as a literal written in the program (Markup's constructor is consteval), so no text
// taken from a file can reach a page unescaped.

#include <cstdint>
#include <string>
#include <string_view>

#include "ChartSvg.h"

// & < > " become &amp; &lt; &gt; &quot;; everything else is copied.
std::string htmlEscape(std::string_view text);

// Every byte other than A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex): a name part in a link.
std::string percentEncode(std::string_view namePart);

// A piece of the program's own markup: a string literal, checked at compile time.
class Markup {
public:
    template <std::size_t N>
    consteval Markup(const char (&literal)[N]) : text_(literal, N - 1) {}
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

class HtmlWriter {
public:
    HtmlWriter& markup(Markup m) {
        out_ += m.text();
        return *this;
    }
    // Text shown on the page or placed in an attribute: escaped.
    HtmlWriter& text(std::string_view t);
    // A name part of a link's path: percent-encoded.
    HtmlWriter& linkPart(std::string_view namePart);
    HtmlWriter& number(std::int64_t n);
    // A chart as inline SVG; the chart writer escapes every text it takes from the file.
    HtmlWriter& chart(const chart::Layout& layout, const chart::LinkFor& link);

    const std::string& str() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};
