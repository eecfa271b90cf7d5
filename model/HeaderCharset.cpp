#include "HeaderCharset.h"

#include <algorithm>
#include <cstdint>

#include "GedcomLine.h"

namespace {

bool equalsAsciiIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A line as LoneMarkLines knows it: from the tag on, one blank before the rest, as the writer
// writes it whatever the blanks it was read with.
std::string loneMarkKey(std::string_view line) {
    const auto tokens = splitGedcomLine(line);
    if (!tokens) return std::string(line);
    std::string key(tokens->tag);
    if (tokens->restStart < line.size()) {
        key += ' ';
        key += line.substr(tokens->restStart);
    }
    return key;
}

}  // namespace

std::optional<CharValueSpan> headerCharValue(std::string_view text) {
    bool inHeader = false;
    const size_t n = text.size();
    for (size_t pos = 0; pos < n;) {
        size_t eol = pos;
        while (eol < n && text[eol] != '\n' && text[eol] != '\r') ++eol;
        const size_t lineStart = pos;
        const std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        const auto tokens = splitGedcomLine(line);
        if (!tokens) continue;  // a single token or nothing
        const std::string_view second = tokens->tag;
        const std::int64_t level = parseGedcomLevel(tokens->level);
        if (level == 0) {
            if (inHeader) return std::nullopt;  // the header ended without one
            inHeader = second == "HEAD";
            continue;
        }
        // Any level of 1 or less is placed directly under the record.
        if (!inHeader || level > 1 || !equalsAsciiIgnoringCase(second, "CHAR")) continue;
        const size_t begin = tokens->restStart;
        size_t end = line.size();
        while (end > begin && isBlank(line[end - 1])) --end;
        return CharValueSpan{lineStart + begin, lineStart + end};
    }
    return std::nullopt;
}

std::optional<std::string_view> headerVersion(std::string_view text) {
    bool inHeader = false;
    bool inGedc = false;
    const size_t n = text.size();
    for (size_t pos = 0; pos < n;) {
        size_t eol = pos;
        while (eol < n && text[eol] != '\n' && text[eol] != '\r') ++eol;
        const std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        const auto tokens = splitGedcomLine(line);
        if (!tokens) continue;
        const std::int64_t level = parseGedcomLevel(tokens->level);
        if (level == 0) {
            if (inHeader) return std::nullopt;
            inHeader = tokens->tag == "HEAD";
            continue;
        }
        if (!inHeader) continue;
        if (level == 1) {
            inGedc = tokens->tag == "GEDC";
            continue;
        }
        if (!inGedc || level != 2 || tokens->tag != "VERS") continue;
        std::string_view value =
            tokens->restStart < line.size() ? line.substr(tokens->restStart) : std::string_view();
        while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
        return value;
    }
    return std::nullopt;
}

bool isGedcom7Version(std::string_view version) {
    return version == "7" || version.starts_with("7.");
}

DeclaredEncoding declaredEncoding(std::string_view bytes) {
    // A GEDCOM 7 file is UTF-8 whatever else it says.
    if (const auto version = headerVersion(bytes); version && isGedcom7Version(*version))
        return DeclaredEncoding::Utf8;
    const auto span = headerCharValue(bytes);
    if (!span) return DeclaredEncoding::Nothing;
    const std::string_view value = bytes.substr(span->begin, span->end - span->begin);
    if (equalsAsciiIgnoringCase(value, "UTF-8") || equalsAsciiIgnoringCase(value, "UTF8"))
        return DeclaredEncoding::Utf8;
    if (equalsAsciiIgnoringCase(value, "ANSEL")) return DeclaredEncoding::Ansel;
    return DeclaredEncoding::Nothing;
}

void decodeGedcom(std::string&& bytes, FileEncoding* detected, size_t* undefinedBytes,
                  size_t* strayUtf8Bytes, const std::function<void(std::string_view)>& take,
                  LoneMarkLines* loneMarkLines) {
    // A byte-order mark, or UTF-16 without one, decides alone; only 8-bit files are searched for
    // their declaration.
    const bool marked = encodingSign(bytes).has_value();
    const DeclaredEncoding declared = marked ? DeclaredEncoding::Nothing : declaredEncoding(bytes);
    LoneMarksFound found;
    if (loneMarkLines)
        found = [loneMarkLines](std::string_view line, size_t marks) {
            loneMarkLines->emplace(loneMarkKey(line), marks);
        };
    decodeTextInPieces(std::move(bytes), detected, declared, undefinedBytes, strayUtf8Bytes, take,
                       found);
}

namespace {

// The CHAR value that tells the truth about text written in `written`, or "" when the line
// stays as it is.
std::string truthfulCharValue(std::string_view text, TextEncoding written) {
    const auto span = headerCharValue(text);
    if (!span) return {};
    const std::string_view value = text.substr(span->begin, span->end - span->begin);
    const bool utf16 = written == TextEncoding::Utf16LE || written == TextEncoding::Utf16BE;
    if (utf16 && !equalsAsciiIgnoringCase(value, "UNICODE")) return "UNICODE";
    if (written == TextEncoding::Utf8 &&
        (equalsAsciiIgnoringCase(value, "ASCII") || equalsAsciiIgnoringCase(value, "ANSEL")) &&
        !isAscii(text))
        return "UTF-8";
    if ((written == TextEncoding::Windows1252 || written == TextEncoding::Ansel) &&
        (equalsAsciiIgnoringCase(value, "UTF-8") || equalsAsciiIgnoringCase(value, "UTF8")) &&
        !isAscii(text)) {
        // A header taken from another file (a merge, the raw panel) may name UTF-8 over a
        // file that is written in its own 8-bit set.
        return written == TextEncoding::Ansel ? "ANSEL" : "ANSI";
    }
    return {};
}

// Puts value in place of the header's CHAR value.
void setCharValue(std::string& text, const std::string& value) {
    const auto span = headerCharValue(text);
    if (!span) return;
    std::string replacement = value;
    if (span->begin == span->end && span->begin > 0 && text[span->begin - 1] != ' ')
        replacement.insert(0, 1, ' ');
    text.replace(span->begin, span->end - span->begin, replacement);
}

LoneMarksOf loneMarksOf(const LoneMarkLines* loneMarkLines) {
    if (!loneMarkLines) return {};
    return [loneMarkLines](std::string_view line) -> size_t {
        if (loneMarkLines->empty()) return 0;
        const auto it = loneMarkLines->find(loneMarkKey(line));
        return it == loneMarkLines->end() ? 0 : it->second;
    };
}

}  // namespace

std::string encodeGedcom(std::string_view text, FileEncoding wanted, FileEncoding* used,
                         std::string* newCharValue, const LoneMarkLines* loneMarkLines) {
    const LoneMarksOf loneMarks = loneMarksOf(loneMarkLines);
    FileEncoding written;
    std::string bytes = encodeText(text, wanted, &written, loneMarks);
    const std::string truthful = truthfulCharValue(text, written.encoding);
    if (!truthful.empty()) {
        std::string fixed(text);
        setCharValue(fixed, truthful);
        bytes = encodeText(fixed, written, nullptr, loneMarks);
    }
    if (used) *used = written;
    if (newCharValue) *newCharValue = truthful;
    return bytes;
}

std::string encodeGedcom(std::string&& text, FileEncoding wanted, FileEncoding* used,
                         std::string* newCharValue, const LoneMarkLines* loneMarkLines) {
    if (wanted.encoding != TextEncoding::Utf8)
        return encodeGedcom(std::string_view(text), wanted, used, newCharValue, loneMarkLines);
    // UTF-8 holds every character: the text becomes the file's bytes where it stands, without a
    // second copy of a file that may be hundreds of megabytes.
    const std::string truthful = truthfulCharValue(text, TextEncoding::Utf8);
    if (!truthful.empty()) setCharValue(text, truthful);
    if (wanted.byteOrderMark) text.insert(0, "\xEF\xBB\xBF");
    if (used) *used = wanted;
    if (newCharValue) *newCharValue = truthful;
    return std::move(text);
}
