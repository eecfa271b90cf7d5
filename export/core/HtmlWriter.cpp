/*
 * Appends page content to one growing string. Two helpers hold the escaping rules, one for HTML
 * text and one for link parts; the free functions run them into a fresh string, while the
 * HtmlWriter methods run them straight into out_ and return the writer, so calls chain in page
 * order. Numbers and chart SVG go in without passing through either helper.
 */
#include "HtmlWriter.h"

namespace {

void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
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
            // Lets text stand inside a double-quoted attribute; an apostrophe is copied unchanged.
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendPercentEncoded(std::string& out, std::string_view part) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : part) {
        // Where char is signed, byte 0xC3 would be negative and c >> 4 would index before hex.
        // Unsigned, it gives hex[12] and hex[3]: "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string percentEncode(std::string_view namePart) {
    std::string out;
    out.reserve(namePart.size());
    appendPercentEncoded(out, namePart);
    return out;
}

HtmlWriter& HtmlWriter::text(std::string_view t) {
    appendEscaped(out_, t);
    return *this;
}

HtmlWriter& HtmlWriter::linkPart(std::string_view namePart) {
    appendPercentEncoded(out_, namePart);
    return *this;
}

HtmlWriter& HtmlWriter::number(std::int64_t n) {
    out_ += std::to_string(n);
    return *this;
}

HtmlWriter& HtmlWriter::chart(const chart::Layout& layout, const chart::LinkFor& link) {
    out_ += chart::svgFragment(layout, link);
    return *this;
}
