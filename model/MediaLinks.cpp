/*
 * Resolves the FILE value of a multimedia link to a path on this machine or to a reason shown to
 * the user, and writes such links back into a document. The URI helpers at the top feed both
 * `locate` overloads and `archiveEntryName`; the overload taking a store tries the archive first
 * and then hands over to the purely textual one. `linkedMedia` supplies the FILE text that gets
 * located. In the other direction, `fileReference` makes a value that `locate` can resolve again,
 * and `addMediaRecord` and `dropUnusedRecord` keep 7.0 records in step with the links pointing at
 * them.
 */
#include "MediaLinks.h"

#include <filesystem>
#include <functional>
#include <unordered_set>

#include "FAM.h"
#include "Gedzip.h"
#include "INDI.h"

namespace media {

namespace fs = std::filesystem;

namespace {

Location nowhere(std::string reason) {
    return Location{std::nullopt, std::move(reason)};
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    c = lowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The scheme of a URI ("https"), in lower case; nothing for a relative reference.
std::optional<std::string> schemeOf(std::string_view uri) {
    // A scheme starts with a letter and must reach its colon before any other character: "a/b:c"
    // stops at the slash and has none, while "C:\x.jpg" yields "c".
    if (uri.empty() || !isAlpha(uri[0])) return std::nullopt;
    for (size_t i = 1; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == ':') return lowerAscii(uri.substr(0, i));
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return std::nullopt;
}

// Every well-formed %XX as its byte; a malformed one stays as written. An escaped "/" or NUL
// would make another path than the one written (or cut it short), so such a text has none.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%4" at the very end is copied as written.
        // The second digit is looked at only when the first is valid.
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) {
            out += text[i];
            continue;
        }
        const char c = static_cast<char>(high * 16 + low);
        // Only decoded characters come here; a "/" written plainly was copied above and remains a
        // separator.
        if (c == '/' || c == '\0') return std::nullopt;
        out += c;
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return out;
}

// Must run before decoding, so that an escaped %3F or %23 stays part of the file name. With
// neither mark present, find_first_not_of's sibling returns npos and the whole text is kept.
std::string_view withoutQueryOrFragment(std::string_view uri) {
    return uri.substr(0, uri.find_first_of("?#"));
}

// Decodes first and normalizes after, so "/a/%2e%2e/b.jpg" becomes "/b.jpg" just as the unescaped
// spelling would.
Location absolutePath(std::string_view encoded) {
    const auto path = percentDecoded(encoded);
    if (!path) return nowhere("its name holds an escaped \"/\" or NUL; it is not read");
    return Location{fs::path(*path).lexically_normal().string(), {}};
}

constexpr std::string_view kNotHere = "not a file on this computer; it is not read";

// Calls fn with every line of the store's records below the record lines themselves, without
// recursing as deep as the tree.
void forEachLineBelowRecords(const GCFile& store, const std::function<void(const GCField&)>& fn) {
    // Holds raw pointers into the tree, so `fn` must not add or remove lines during the walk. Last
    // in, first out also means that siblings are not visited in document order.
    std::vector<const GCField*> stack;
    auto walk = [&](const GCField& record) {
        // Starts below the record line because that line's own value is its label; visiting it
        // would make isPointedAt count a record as a link to itself.
        for (const FieldPtr& f : record.subfields()) stack.push_back(f.get());
        while (!stack.empty()) {
            const GCField* line = stack.back();
            stack.pop_back();
            fn(*line);
            for (const FieldPtr& f : line->subfields()) stack.push_back(f.get());
        }
    };
    for (const auto& r : store.individuals()) walk(*r);
    for (const auto& r : store.families()) walk(*r);
    for (const auto& r : store.sources()) walk(*r);
    for (const auto& r : store.otherRecords()) walk(*r);
}

}  // namespace

Location locate(std::string_view file, bool gedcom7,
                const std::optional<std::string>& documentPath) {
    // True for an empty value as well as for one of only spaces and tabs.
    if (file.find_first_not_of(" \t") == std::string_view::npos)
        return nowhere("the FILE line is empty");
    if (!gedcom7) return Location{std::string(file), {}};

    if (const auto scheme = schemeOf(file)) {
        if (*scheme != "file") return nowhere(std::string(kNotHere));
        // Drops the five characters of "file:"; the scheme test has already ignored their letter
        // case.
        std::string_view rest = withoutQueryOrFragment(file.substr(5));
        if (rest.starts_with("//")) {
            // For "//localhost/a/b.jpg" the slash is found at 11, the host is the nine characters
            // from 2, and the rest is "/a/b.jpg". Without a further slash the host runs to the end
            // and the path becomes "/".
            const size_t end = rest.find('/', 2);
            const std::string host = lowerAscii(rest.substr(2, end - 2));
            if (!host.empty() && host != "localhost") return nowhere(std::string(kNotHere));
            rest = end == std::string_view::npos ? std::string_view("/") : rest.substr(end);
        }
        if (!rest.starts_with('/'))
            return nowhere("the file: URI names no absolute path; it is not read");
        return absolutePath(rest);
    }

    const std::string_view reference = withoutQueryOrFragment(file);
    // Two leading slashes name a host even without a scheme, so this has to be tested before the
    // single slash.
    if (reference.starts_with("//")) return nowhere(std::string(kNotHere));
    if (reference.starts_with('/')) return absolutePath(reference);
    const auto relative = percentDecoded(reference);
    if (!relative) return nowhere("its name holds an escaped \"/\" or NUL; it is not read");
    if (!documentPath) return nowhere("found in the document's folder once the document is saved");
    // Normalizing folds inner steps: "a/../b.jpg" stays inside as "b.jpg", while "a/../../b.jpg"
    // becomes "../b.jpg" and is refused. Whole path components are compared, so a file called
    // "..b.jpg" passes. A reference that was only a query or fragment is empty here, and is caught
    // before its first component is read.
    const fs::path inside = fs::path(*relative).lexically_normal();
    if (inside.empty() || *inside.begin() == "..")
        return nowhere("it leads out of the document's folder; it is not read");
    if (inside == ".") return nowhere("it names the document's folder, not a file");
    fs::path folder = fs::path(*documentPath).parent_path();
    if (folder.empty()) folder = ".";
    return Location{(folder / inside).lexically_normal().string(), {}};
}

std::optional<std::string> archiveEntryName(std::string_view file, bool gedcom7) {
    std::string name;
    if (gedcom7) {
        // Any scheme rules out an entry, file: included; the caller then resolves the value as an
        // ordinary reference.
        if (schemeOf(file)) return std::nullopt;
        const std::string_view reference = withoutQueryOrFragment(file);
        const auto decoded = percentDecoded(reference);
        if (!decoded) return std::nullopt;
        name = *decoded;
    } else {
        name = std::string(file);
    }
    // Checked on the decoded name and before normalizing, while every ".." step is still visible.
    if (gedzip::unsafeEntryName(name)) return std::nullopt;
    const fs::path inside = fs::path(name).lexically_normal();
    if (inside.empty() || *inside.begin() == ".." || inside == ".") return std::nullopt;
    // Uses forward slashes on every platform, the separator of ZIP entry names.
    return inside.generic_string();
}

Location locate(const GCFile* store, std::string_view file) {
    static const std::optional<std::string> noPath;
    if (!store) return locate(file, false, noPath);
    const bool seven = store->isGedcom7();
    // In a GEDZIP document a local file is an entry of the archive; a name the archive does not
    // hold is looked for beside it, where saving it again would pack it from.
    if (store->mediaInArchive() && store->mediaOrigin()) {
        // Three outcomes: a copy was extracted, the entry exists but could not be read, or it is
        // missing. Only a missing entry falls back to the archive's folder, so a read failure is
        // reported instead of hidden behind another file. A value that names no entry drops
        // through to the last line.
        if (const auto entry = archiveEntryName(file, seven)) {
            std::string why;
            bool missing = false;
            if (auto copy = gedzip::extractedEntry(*store->mediaOrigin(), *entry, &why, &missing))
                return Location{std::move(copy), {}};
            if (!missing) return nowhere("it cannot be read from the archive: " + why);
            return locate(file, seven, store->mediaOrigin());
        }
    }
    return locate(file, seven, store->path());
}

bool isPointer(const GCField& line) {
    const std::string& v = line.fieldValue();
    // The length test rejects "@" and "@@", whose first and last characters would otherwise match.
    return v.size() > 2 && v.front() == '@' && v.back() == '@';
}

LinkedMedia linkedMedia(const GCFile* store, const GCField& link) {
    LinkedMedia media;
    const GCField* holder = &link;
    if (isPointer(link)) {
        const std::string& label = link.fieldValue();
        FieldPtr record = store ? store->recordWithLabel(label) : nullptr;
        if (!record || record->fieldType() != "OBJE") {
            media.problem = "OBJE " + label + " points to no multimedia record";
            return media;
        }
        // Storing the record in the result also keeps it alive while `holder` points into it.
        media.record = record;
        holder = record.get();
    }
    media.file = holder->subfieldWithType("FILE");
    if (!media.file) {
        media.problem = media.record ? "OBJE record " + link.fieldValue() + " has no FILE tag"
                                     : "OBJE has no FILE tag";
        return media;
    }
    // 7.0 and 5.5.1 put FORM under FILE, 5.5 beside it.
    media.form = media.file->valueOfSubfieldWithType("FORM").value_or(
        holder->valueOfSubfieldWithType("FORM").value_or(""));
    // The first TITL found wins, in the order link, FILE line, record, so a link can override the
    // title of a shared record. The record is null for an inline link.
    for (const GCField* titled :
         std::initializer_list<const GCField*>{&link, media.file.get(), media.record.get()})
        if (titled)
            if (auto title = titled->valueOfSubfieldWithType("TITL")) {
                media.title = *title;
                return media;
            }
    media.title = media.file->fieldValue();
    return media;
}

bool mayBeImage(std::string_view form) {
    // A slash tells a media type from a bare form: "jpeg" and "" are tried, "audio/mpeg" is not.
    if (form.find('/') == std::string_view::npos) return true;
    return lowerAscii(form).starts_with("image/");
}

std::optional<std::string> imageMediaType(std::string_view path) {
    const size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a folder name: "/a.b/photo" has no ending.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    const std::string ending = lowerAscii(path.substr(dot + 1));
    if (ending == "jpg" || ending == "jpeg") return "image/jpeg";
    if (ending == "png" || ending == "gif" || ending == "bmp") return "image/" + ending;
    if (ending == "tif" || ending == "tiff") return "image/tiff";
    return std::nullopt;
}

std::string percentEncodePath(std::string_view path, bool colon) {
    // "%" is not in this list, so a file really named "a%20b" is written "a%2520b" and decodes
    // back to its own name.
    static constexpr std::string_view kept = "-._~!$&'()*+,;=@/";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        if (isAlpha(c) || isDigit(c) || kept.find(c) != std::string_view::npos ||
            (c == ':' && colon)) {
            out += c;
        } else {
            // char may be signed; without the cast a byte above 127 could give a negative index.
            // The byte C3 gives "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string fileReference(std::string_view path, const std::optional<std::string>& documentPath) {
    std::error_code error;
    // Works on the text of the path, without resolving symbolic links; a relative path is taken
    // from the current directory.
    fs::path file = fs::absolute(fs::path(path), error).lexically_normal();
    if (error) file = fs::path(path).lexically_normal();
    if (documentPath) {
        const fs::path folder =
            fs::absolute(fs::path(*documentPath), error).lexically_normal().parent_path();
        const fs::path inside = file.lexically_relative(folder);
        const std::string relative = inside.generic_string();
        // A backslash is not allowed in a 7.0 relative reference, not even escaped.
        if (!error && !inside.empty() && *inside.begin() != ".." && relative != "." &&
            relative.find('\\') == std::string::npos)
            // A colon would make the first segment read as a scheme.
            return percentEncodePath(relative, false);
    }
    return "file://" + percentEncodePath(file.generic_string());
}

std::string newMediaLabel(const GCFile& store) {
    std::unordered_set<std::string> used;
    // Pointers that lead to no record count as used too; otherwise a new record would suddenly
    // become the target of an old dangling link.
    forEachLineBelowRecords(store, [&](const GCField& line) {
        if (isPointer(line)) used.insert(line.fieldValue());
    });
    // Takes the lowest free number, so gaps are filled: with @O1@ and @O3@ in use the result is
    // @O2@. The label is not reserved until a record is added with it.
    for (unsigned long n = 1;; ++n) {
        std::string label = "@O" + std::to_string(n) + "@";
        if (!used.count(label) && !store.recordWithLabel(label)) return label;
    }
}

bool isPointedAt(const GCFile& store, std::string_view label, const GCField* except) {
    bool found = false;
    forEachLineBelowRecords(store, [&](const GCField& line) {
        // `except` is compared by address, not by value, so a second link with the same label
        // still counts. Null excludes nothing.
        if (&line != except && line.fieldValue() == label) found = true;
    });
    return found;
}

FieldPtr addMediaRecord(GCFile& store, GCField& owner, const std::string& fileValue,
                        const std::string& mediaType) {
    const std::string label = newMediaLabel(store);
    FieldPtr record = store.addRecord(std::string("OBJE"), label);
    // addSubfield returns the new line, which puts FORM under FILE, where linkedMedia looks first.
    record->addSubfield(std::string("FILE"), fileValue)
        ->addSubfield(std::string("FORM"), mediaType);
    record->setNeedSave(true);
    return owner.addSubfield(std::string("OBJE"), label);
}

void dropUnusedRecord(GCFile& store, const GCField& link) {
    // A 5.5 file's OBJE records are the user's own, linked or not; 7's are made with their links.
    if (!isPointer(link) || !store.isGedcom7()) return;
    const std::string& label = link.fieldValue();
    const FieldPtr record = store.recordWithLabel(label);
    // The type test spares a record of another kind that the pointer happens to name. Passing the
    // link itself as the exception gives the same answer whether or not it is still in the tree.
    if (record && record->fieldType() == "OBJE" && !isPointedAt(store, label, &link))
        store.removeRecord(record);
}

}  // namespace media
