#pragma once
// GEDCOM 7 files compared as trees: sibling lines in a fixed order, since opening puts a record's
// events and children in its own order; the lines of one text (CONT) keep theirs.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GCFile.h"

namespace gedcom7trees {

// A line's value with its CONT lines after it, in their order.
inline std::string textWithContinuations(const GCField& field) {
    std::string out = field.fieldValue();
    for (const FieldPtr& child : field.subfields())
        if (child->fieldType() == "CONT") out += "\n+" + child->fieldValue();
    return out;
}

// A record or line as the model holds it, with its sibling lines in a fixed order.
inline std::string canonical(const GCField& field) {
    std::vector<std::string> children;
    for (const FieldPtr& child : field.subfields())
        if (child->fieldType() != "CONT") children.push_back(canonical(*child));
    std::sort(children.begin(), children.end());
    std::string out = std::to_string(field.level()) + " " + textWithContinuations(field) + " " +
                      field.fieldType() + "\n";
    for (const std::string& child : children) out += "  " + child;
    return out;
}

inline std::vector<std::string> canonicalRecords(const GCFile& store) {
    std::vector<std::string> records;
    for (int i = 0; i < store.numRecords(); ++i)
        records.push_back(canonical(*store.recordAtIndex(i)));
    std::sort(records.begin(), records.end());
    return records;
}

// One line of a GEDCOM 7 file read by 7's own grammar: level, optional label, tag and the payload
// after exactly one space, kept as it is.
struct Line {
    int level = 0;
    std::string xref;
    std::string tag;
    std::optional<std::string> payload;
};

inline std::optional<Line> parseLine(std::string_view text) {
    Line line;
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == 0 || i > 4 || i == text.size() || text[i] != ' ') return std::nullopt;
    line.level = std::stoi(std::string(text.substr(0, i)));
    text.remove_prefix(i + 1);
    auto token = [&text]() {
        const size_t end = std::min(text.find(' '), text.size());
        std::string out(text.substr(0, end));
        text.remove_prefix(end == text.size() ? end : end + 1);
        return out;
    };
    if (text.starts_with('@')) line.xref = token();
    const bool hasPayload = text.find(' ') != std::string_view::npos;
    line.tag = token();
    if (line.tag.empty()) return std::nullopt;
    if (hasPayload) line.payload = std::string(text);
    return line;
}

// The lines of a file's text: a byte-order mark dropped, any line break accepted.
inline std::vector<std::string_view> textLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        text.remove_prefix(next);
    }
    return lines;
}

// A file's text as records in a fixed order, read without the model: what a reader of the saved
// file gets, whatever the model made of it. A line that is no GEDCOM 7 line stands as itself.
inline std::vector<std::string> canonicalText(std::string_view text) {
    struct Node {
        std::string own;
        std::vector<std::string> children;
        std::string contLines;
    };
    std::vector<Node> open;  // the chain of lines from the current record down
    std::vector<std::string> records;
    auto close = [&](size_t keep) {
        while (open.size() > keep) {
            Node node = std::move(open.back());
            open.pop_back();
            std::sort(node.children.begin(), node.children.end());
            std::string out = node.own + node.contLines + "\n";
            for (const std::string& child : node.children) out += "  " + child;
            (open.empty() ? records : open.back().children).push_back(std::move(out));
        }
    };
    for (std::string_view raw : textLines(text)) {
        const auto line = parseLine(raw);
        if (!line) {
            close(0);
            records.push_back("unreadable: " + std::string(raw));
            continue;
        }
        const size_t level = static_cast<size_t>(line->level);
        if (level > open.size()) {
            close(0);
            records.push_back("level skipped: " + std::string(raw));
            continue;
        }
        close(level);
        if (line->tag == "CONT" && !open.empty()) {
            open.back().contLines += "\n+" + line->payload.value_or("");
            open.push_back({"CONT", {}, {}});  // so that lines under it are seen
            continue;
        }
        open.push_back({std::to_string(level) + " " + line->xref + " " + line->tag +
                            (line->payload ? " [" + *line->payload + "]" : std::string()),
                        {},
                        {}});
    }
    close(0);
    std::sort(records.begin(), records.end());
    return records;
}

}  // namespace gedcom7trees
