// Reading GEDCOM text into a store, writing it back, and the new-file template.

#include <cstdint>

#include "ChangeJournal.h"
#include "Dates.h"
#include "FAM.h"
#include "FieldPool.h"
#include "FileIO.h"
#include "GCFile.h"
#include "GedcomLine.h"
#include "Gedzip.h"
#include "HeaderCharset.h"
#include "INDI.h"
#include "OtherThread.h"
#include "TextCase.h"

namespace {

// Places the lines of GEDCOM text, given whole or in pieces that end at line breaks, into a store.
class LineReader {
public:
    explicit LineReader(GCFile& store) : store_(&store) {}
    // Reads into records of its own, `detached`, outside any store; they join one later.
    LineReader(std::vector<FieldPtr>& detached, bool gedcom7)
        : detached_(&detached), gedcom7_(gedcom7) {}
    void read(std::string_view text);
    // Hands the lines still open over to their parents.
    void finish() { closeFrom(0); }
    bool atStart() const { return depth_ == 0 && !readSome_; }
    bool gedcom7() const { return gedcom7_; }
    // Finishes the lines read so far, then goes on where `later` stopped: its records join the
    // store and its open lines become ours.
    void continueWith(LineReader& later) {
        finish();
        for (FieldPtr& record : *later.detached_) store_->addRecord(std::move(record));
        later.detached_->clear();
        open_ = std::move(later.open_);
        depth_ = std::exchange(later.depth_, 0);
        gedcom7_ = later.gedcom7_;
    }

private:
    // The open chain of the record being read: level k holds the last line at depth k and the
    // lines read under it so far, which are handed over in one exact-size list when the line is
    // closed. Placing a line so costs O(1) however deep the file nests.
    struct OpenLine {
        GCField* field;
        std::vector<FieldPtr> children;
    };
    void closeFrom(size_t keep) {
        while (depth_ > keep) {
            OpenLine& line = open_[--depth_];
            if (!line.children.empty()) {
                std::vector<FieldPtr> exact;
                exact.reserve(line.children.size());
                for (FieldPtr& c : line.children) exact.push_back(std::move(c));
                line.children.clear();
                line.field->setSubfields(std::move(exact));
            }
        }
    }
    void push(GCField* f) {
        if (open_.size() <= depth_) open_.emplace_back();
        open_[depth_].field = f;
        ++depth_;
    }

    // Whether the header's GEDC.VERS line read so far names GEDCOM 7.
    bool isGedcom7Line(size_t parentDepth, std::string_view tag) const {
        return parentDepth == 1 && depth_ >= 2 && tag == "VERS" &&
               open_[0].field->fieldType() == "HEAD" && open_[1].field->fieldType() == "GEDC";
    }

    GCFile* store_ = nullptr;
    std::vector<FieldPtr>* detached_ = nullptr;
    std::vector<OpenLine> open_;
    size_t depth_ = 0;  // entries of open_ in use
    // GEDCOM 7 puts exactly one space before a payload, so the spaces a payload begins with are
    // its own (an indented CONT line); older files may put several, which are skipped.
    bool gedcom7_ = false;
    bool readSome_ = false;
};

void LineReader::read(std::string_view text) {
    readSome_ = readSome_ || !text.empty();
    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n) {
        size_t eol = pos;
        while (eol < n && text[eol] != '\n' && text[eol] != '\r') ++eol;
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        const auto tokens = splitGedcomLine(line);
        if (!tokens) continue;  // a blank line or a single token
        const std::string_view second = tokens->tag;
        std::int64_t level = parseGedcomLevel(tokens->level);
        // A record's rest is its tag (after its label), read as before.
        std::optional<std::string_view> rest;
        if (gedcom7_ && level != 0 && tokens->tagEnd + 1 < line.size() &&
            line[tokens->tagEnd] == ' ')
            rest = line.substr(tokens->tagEnd + 1);
        else if (tokens->restStart < line.size())
            rest = line.substr(tokens->restStart);

        if (level == 0) {
            closeFrom(0);
            FieldPtr record =
                GCFile::makeRecord(std::string(rest ? *rest : second), std::string(second));
            if (detached_)
                detached_->push_back(record);
            else
                store_->addRecord(record);
            push(record.get());
            continue;
        }
        if (depth_ == 0) continue;  // before the first record
        size_t parentDepth =
            level <= 1 ? 0 : static_cast<size_t>(std::min<std::int64_t>(level - 1, INT64_MAX / 4));
        if (parentDepth >= depth_) continue;  // too deep for the current record
        closeFrom(parentDepth + 1);
        if (rest && isGedcom7Line(parentDepth, second)) {
            std::string_view version = *rest;
            while (!version.empty() && (version.back() == ' ' || version.back() == '\t'))
                version.remove_suffix(1);
            gedcom7_ = isGedcom7Version(version);
        }
        OpenLine& parent = open_[parentDepth];
        auto field = makePooled<GCField>(parent.field->level() + 1, OptText(std::in_place, second),
                                         rest ? OptText(std::in_place, *rest) : std::nullopt);
        GCField* raw = field.get();
        parent.children.push_back(std::move(field));
        push(raw);
    }
}

// Where the first line at or after `from` that reads as a record (level 0) begins, or npos. Only
// line starts are looked at; a line that splitGedcomLine skips is no record.
size_t nextRecordLine(std::string_view text, size_t from) {
    for (size_t pos = from; pos < text.size();) {
        if (pos == 0 || text[pos - 1] == '\n' || text[pos - 1] == '\r') {
            size_t eol = text.find_first_of("\r\n", pos);
            if (eol == std::string_view::npos) eol = text.size();
            if (text[pos] == '0') {
                const auto tokens = splitGedcomLine(text.substr(pos, eol - pos));
                if (tokens && parseGedcomLevel(tokens->level) == 0) return pos;
            }
            pos = eol;
        }
        const size_t next = text.find_first_of("\r\n", pos);
        if (next == std::string_view::npos) return std::string_view::npos;
        pos = next + 1;
    }
    return std::string_view::npos;
}

// Reads a large text on two threads: the first record (the header) here, then the second half,
// from a record's first line, on the other thread into records of its own, which join the store
// after the first half, in file order. The result is the same as reading it in one go.
void readText(LineReader& reader, std::string_view text) {
    constexpr size_t kWorthTwoThreads = size_t(4) << 20;
    if (text.size() < kWorthTwoThreads || !reader.atStart()) {
        reader.read(text);
        return;
    }
    const size_t first = nextRecordLine(text, 0);
    const size_t second = first == std::string_view::npos ? first : nextRecordLine(text, first + 1);
    const size_t split = second == std::string_view::npos
                             ? second
                             : nextRecordLine(text, (second + text.size()) / 2);
    if (split == std::string_view::npos) {
        reader.read(text);
        return;
    }
    reader.read(text.substr(0, second));
    const bool gedcom7 = reader.gedcom7();
    std::vector<FieldPtr> records;
    LineReader later(records, gedcom7);
    const std::string_view laterText = text.substr(split);
    OtherThread other([&] { later.read(laterText); });
    reader.read(text.substr(second, split - second));
    other.join();
    if (reader.gedcom7() != gedcom7) {
        // Another header in the first half changed how the second half reads.
        reader.read(laterText);
        return;
    }
    reader.continueWith(later);
}

}  // namespace

void GCFile::loadText(std::string_view text) {
    ChangeJournal::Pause reading(*this);
    LineReader reader(*this);
    readText(reader, text);
    reader.finish();
}

void GCFile::loadBytes(std::string bytes) {
    ChangeJournal::Pause reading(*this);
    LineReader reader(*this);
    decodeGedcom(
        std::move(bytes), &encoding_, &undefinedBytes_, &strayUtf8Bytes_,
        [&](std::string_view text) { readText(reader, text); }, &loneMarkLines_);
    reader.finish();
}

bool GCFile::loadData() {
    readError_.reset();
    if (!path_) {
        readError_ = "no file was given";
        return true;
    }
    std::string error;
    FileStamp stamp;
    auto bytes = readWholeFile(*path_, &error, &stamp);
    if (!bytes) {
        readError_ = error;
        return true;
    }
    const bool archive = gedzip::looksLikeZip(*bytes);
    if (archive || gedzip::hasGedzipName(*path_)) {
        // Never read as text: a .gdz that is no zip archive is refused.
        auto document = gedzip::documentOf(std::move(*bytes), &error);
        if (!document) {
            readError_ = error;
            return true;
        }
        bytes = std::move(document);
    }
    stamp_ = std::move(stamp);
    setMediaOrigin(*path_, archive);
    loadBytes(std::move(*bytes));
    return true;
}

std::string GCFile::gedcomVersion() const {
    const FieldPtr header = recordWithLabel("HEAD");
    if (!header) return {};
    const FieldPtr gedc = header->subfieldWithType("GEDC");
    if (!gedc) return {};
    const FieldPtr vers = gedc->subfieldWithType("VERS");
    if (!vers) return {};
    std::string value = vers->fieldValue();
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    return value;
}

bool GCFile::isGedcom7() const {
    return isGedcom7Version(gedcomVersion());
}

std::string GCFile::versionName() const {
    const std::string version = gedcomVersion();
    if (version.empty()) return "GEDCOM 5.5";
    const bool known =
        version == "5.5" || version == "5.5.1" || version == "5.5.5" || isGedcom7Version(version);
    return "GEDCOM " + version + (known ? "" : " (unknown version)");
}

std::string GCFile::fileText() {
    // The submitter's date written with each save is not an edit of the user's.
    ChangeJournal::Pause saving(*this);
    const std::string today = gedcomDate(todayDate());
    FieldPtr header = recordWithLabel("HEAD");
    if (header) {
        if (auto subm = header->valueOfSubfieldWithType("SUBM")) {
            if (FieldPtr submitter = recordWithLabel(*subm)) {
                if (FieldPtr chan = submitter->subfieldWithType("CHAN")) {
                    if (FieldPtr date = chan->subfieldWithType("DATE")) date->setFieldValue(today);
                }
            }
        }
    }
    std::string out;
    // Room for the file as it was read, and some: growing a text of hundreds of megabytes by
    // doubling copies it again and again. Room never touched costs no memory.
    const auto readSize =
        stamp_ ? static_cast<size_t>(std::max<std::int64_t>(stamp_->size, 0)) : size_t(0);
    out.reserve(readSize + readSize / 8 + 4096);
    appendText(out, 0);
    return out;
}

std::optional<size_t> GCFile::appendText(std::string& out, size_t records,
                                         const std::function<bool()>& enough) const {
    settle();
    const FieldPtr header = recordWithLabel("HEAD");
    // Bare trailers give way to the one written last; a TRLR record with a label or lines under
    // it is data and is kept.
    auto isBareTrailer = [](const GCField& r) {
        return r.fieldType() == "TRLR" && r.numSubfields() == 0 &&
               (r.fieldValue().empty() || r.fieldValue() == "TRLR");
    };
    // Record n is counted in the order written: the header, then the four lists.
    size_t n = 0;
    const bool bareRecords = isGedcom7();
    auto write = [&](const GCField* record) {
        if (n++ < records) return true;
        record->appendDataForFile(out, bareRecords);
        ++records;
        return !(enough && enough());
    };
    if (header && !write(header.get())) return records;
    auto writeList = [&](const auto& list, bool skipTrailers) {
        for (const auto& r : list) {
            if (static_cast<const GCField*>(r.get()) == header.get()) continue;
            if (skipTrailers && isBareTrailer(*r)) continue;
            if (!write(r.get())) return false;
        }
        return true;
    };
    if (!writeList(individuals_, false) || !writeList(families_, false) ||
        !writeList(sources_, false) || !writeList(other_fields_, true))
        return records;
    out += "0 TRLR\n";
    return std::nullopt;
}

bool GCFile::saveToFile() {
    // What saving rewrites (the character set's name, the marks) is no edit of the user's.
    ChangeJournal::Pause saving(*this);
    saveError_.reset();
    if (!path_) {
        saveError_ = "the document has no file yet";
        return false;
    }
    FileEncoding written;
    std::string charValue;
    // A 7 file is UTF-8 whatever the document was read from (a header changed to 7.0 by hand).
    FileEncoding wanted = encoding_;
    if (isGedcom7() && wanted.encoding != TextEncoding::Utf8) wanted = FileEncoding{};
    std::string bytes = encodeGedcom(fileText(), wanted, &written, &charValue, &loneMarkLines_);
    std::string error;
    const bool archive = gedzip::hasGedzipName(*path_);
    std::string zipped;
    if (archive ? !gedzip::writeStore(*path_, bytes, *this, &error, &zipped)
                : !writeFileAtomically(*path_, bytes, &error)) {
        saveError_ = error;
        return false;
    }
    // The store now describes the file as written.
    stamp_ = stampOfFile(*path_, archive ? zipped : bytes);
    setMediaOrigin(*path_, archive);
    encoding_ = written;
    if (!charValue.empty()) {
        if (FieldPtr header = recordWithLabel("HEAD")) {
            for (const FieldPtr& line : header->subfields()) {
                if (equalsIgnoringCase(line->fieldType(), "CHAR")) {
                    line->setFieldValue(charValue);
                    break;
                }
            }
        }
    }
    setNeedSave(false);
    return true;
}

void GCFile::buildTemplate(NewFileVersion version) {
    const bool seven = version == NewFileVersion::Gedcom70;
    const std::string today = gedcomDate(todayDate());
    const std::string submLabel = "@SUBM_" + std::to_string(secondsSince1970()) + "@";
    FieldPtr header = addRecord(std::string("HEAD"), std::string("HEAD"));
    FieldPtr subm = addRecord(std::string("SUBM"), submLabel);
    // 7.0 requires a submitter's name; nothing of the user's is written without asking.
    if (seven) subm->addSubfield(std::string("NAME"), std::string("Unknown"));
    subm->addSubfield(std::string("CHAN"), seven ? std::nullopt : OptText(std::string()))
        ->addSubfield(std::string("DATE"), today);
    if (seven) {
        // 7.0 files are UTF-8 by definition: no CHAR line, and no FORM under GEDC.
        header->addSubfield(std::string("GEDC"), std::nullopt)
            ->addSubfield(std::string("VERS"), std::string("7.0"));
        header->addSubfield(std::string("SOUR"), std::string("Kinloom"));
        header->addSubfield(std::string("SUBM"), submLabel);
    } else {
        header->addSubfield(std::string("SOUR"), std::string("Kinloom"));
        header->addSubfield(std::string("SUBM"), submLabel);
        FieldPtr gedc = header->addSubfield(std::string("GEDC"), std::string());
        gedc->addSubfield(std::string("VERS"), std::string("5.5"));
        gedc->addSubfield(std::string("FORM"), std::string("LINEAGE-LINKED"));
        header->addSubfield(std::string("CHAR"), std::string("ASCII"));
    }
    FieldPtr indi = addRecord(std::string("INDI"), std::string("@INDI_1@"));
    indi->addSubfield(std::string("NAME"), std::string("given name /surname/"));
    addRecord(std::string("TRLR"), std::string());
}
