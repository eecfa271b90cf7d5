// Operations on the lines under a record: events, notes, sources, image links and raw lines.

#include <utf8proc.h>

#include <algorithm>
#include <array>

#include "ChangeJournal.h"
#include "DatePhrase.h"
#include "Dates.h"
#include "Edits.h"
#include "MediaLinks.h"

namespace edit {

namespace {

// The result is never empty: "" gives one empty piece and "a\n" gives "a" and "". Callers count on
// this when they take lines[0] or lines.front() without a check.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    // What follows the last LF is added even when it is empty; without this the no-break case
    // would return nothing at all.
    lines.emplace_back(text.substr(start));
    return lines;
}

// Strips blanks and tabs only. For " 1850 " first is 1 and the last kept position is 4, so substr
// takes 4 - 1 + 1 = 4 characters; a text of nothing but blanks gives "".
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Looks at direct children only, not deeper down. A null line is never found, so a caller that has
// passed this test may dereference the line.
bool hasLine(const GCField& parent, const FieldPtr& line) {
    const auto& lines = parent.subfields();
    return line && std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Sets the first `tag` line under `parent` to `value`, adding it when missing; an editor closed
// without a change leaves the line (and its mark) as it was.
void setOrAdd(GCField& parent, std::string_view tag, const std::string& value) {
    FieldPtr line = parent.subfieldWithType(tag);
    if (!line) line = parent.addSubfield(std::string(tag), std::string());
    // A line that has no value is written whatever `value` is; otherwise only a differing value is
    // written.
    if (!line->hasValue() || line->fieldValue() != value) line->setFieldValue(value);
}

// Replaces the continuation lines of a text with `lines` after the first: CONT lines only, since
// a CONC would join two lines into one word for good. The old ones go in one pass; removing the
// last of them marks the line, as removing any line marks its parent.
void writeContinuations(GCField& line, const std::vector<std::string>& lines) {
    // With children CONT a, SOUR, CONC b: `kept` ends as SOUR and `dropped` as CONC b, the last
    // continuation met.
    std::vector<FieldPtr> kept;
    FieldPtr dropped;
    for (const FieldPtr& f : line.subfields()) {
        if (f->fieldType() == "CONT" || f->fieldType() == "CONC")
            dropped = f;
        else
            kept.push_back(f);
    }
    // The last continuation goes back in so that removeSubfield has a line to take out: the list
    // becomes SOUR, CONC b, then SOUR alone. With no continuation to drop, the children are not
    // touched here.
    if (dropped) {
        kept.push_back(dropped);
        line.setSubfields(std::move(kept));
        line.removeSubfield(dropped);
    }
    // Starts at 1 because lines[0] belongs on the line itself; where it goes differs (value or
    // tag), so each caller writes it.
    for (size_t i = 1; i < lines.size(); ++i) line.addSubfield(std::string("CONT"), lines[i]);
}

// Each of these tags is one end of a link whose other end stands in another record (a family's
// CHIL answers to a person's FAMC), so editing one line alone would leave the two ends
// disagreeing.
constexpr std::array<std::string_view, 5> kLinkTags = {"HUSB", "WIFE", "CHIL", "FAMC", "FAMS"};

bool isLinkTag(std::string_view tag) {
    return std::find(kLinkTags.begin(), kLinkTags.end(), tag) != kLinkTags.end();
}

// A line break in any of Unicode's forms: LF, CR, LINE SEPARATOR, PARAGRAPH SEPARATOR.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos ||
           text.find("\xE2\x80\xA8") != std::string_view::npos ||
           text.find("\xE2\x80\xA9") != std::string_view::npos;
}

// White space in Unicode's sense (the separators, TAB to CR and NEXT LINE): a tag cannot hold it.
bool hasBlank(std::string_view text) {
    // Walks code points rather than bytes, so that blanks written as several bytes, such as the
    // no-break space, are found too.
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(bytes, left, &c);
        // utf8proc_iterate reports malformed UTF-8 with a negative count; going on with it would
        // step backwards and let `left` grow, so the walk has to end here.
        if (n <= 0) return false;
        // TAB to CR and NEXT LINE are control characters in Unicode's categories, not separators,
        // which is why they are tested by number.
        const utf8proc_category_t category = utf8proc_category(c);
        if (category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
            category == UTF8PROC_CATEGORY_ZP || (c >= 0x09 && c <= 0x0D) || c == 0x85)
            return true;
        bytes += n;
        left -= n;
    }
    return false;
}

constexpr std::string_view kLinksElsewhere =
    "Links between people and families are changed in the family panel.";

// What no raw edit writes: a link tag, or a text that one line could not hold.
Result refuseRawText(std::string_view text) {
    // Takes a new tag and a new value alike. Only an exact match is a link tag: "CHIL" is refused
    // here, "CHILD" is not.
    if (isLinkTag(text)) return Result::refused(std::string(kLinksElsewhere));
    if (hasLineBreak(text)) return Result::refused("A line of GEDCOM cannot hold a line break.");
    // A default Result counts as success: callers go on unless `!refused` holds.
    return {};
}

// Nor does it change a link line.
Result refuseRawEdit(const GCField& line, std::string_view text) {
    // The line's present tag is tested as well as the new text, so a raw edit can neither turn a
    // link line into something else nor turn another line into a link.
    if (isLinkTag(line.fieldType())) return Result::refused(std::string(kLinksElsewhere));
    return refuseRawText(text);
}

// A tag is one token of the line: never empty, never holding a blank.
Result refuseTag(std::string_view tag) {
    // Emptiness needs its own test, since hasBlank finds nothing in an empty text.
    if (tag.empty()) return Result::refused("A line needs a tag.");
    if (hasBlank(tag)) return Result::refused("A tag cannot contain a blank.");
    return {};
}

}  // namespace

// The pattern of the edits below: every refusal comes before the Change is constructed, so a
// refused call opens no change, and the Change then lives to the end of the function, around all
// the edits.
Result addEvent(GCFile& store, GCField& record, std::string_view tag) {
    if (Result here = inStore(store, &record); !here) return here;
    if (tag.empty()) return Result::refused("Choose a kind of event.");
    Change change(store, names::kAddEvent);
    FieldPtr event = record.addSubfield(std::string(tag), std::string());
    // EVEN by itself does not say what happened, so it starts with a TYPE; setEventKind later
    // replaces the text and refuses to empty it.
    if (tag == "EVEN") event->addSubfield(std::string("TYPE"), std::string("unknown"));
    return Result::madeLine(event);
}

Result deleteEvent(GCFile& store, GCField& record, const FieldPtr& event) {
    if (Result here = inStore(store, &record); !here) return here;
    if (!hasLine(record, event)) return Result::refused("The event is not in this record.");
    Change change(store, names::kDeleteEvent);
    // `event` may be a reference into the very list that shrinks here, so it is not read after
    // this call.
    record.removeSubfield(event);
    return {};
}

Result setEventKind(GCFile& store, GCField& event, const std::string& kind) {
    if (Result here = inStore(store, &event); !here) return here;
    // A TYPE is never cleared to nothing.
    if (kind.empty()) return Result::refused("An event of your own kind needs a name.");
    Change change(store, "Edit Event");
    setOrAdd(event, "TYPE", kind);
    return {};
}

Result setEventDate(GCFile& store, GCField& event, const std::string& typed) {
    if (Result here = inStore(store, &event); !here) return here;
    const std::string text = trimmed(typed);
    Change change(store, "Edit Date");
    // A text of blanks alone counts as empty after trimming and removes the DATE line, with
    // whatever stands under it.
    if (text.empty()) {
        if (FieldPtr line = event.subfieldWithType("DATE")) event.removeSubfield(line);
    } else if (store.isGedcom7()) {
        // 7.0 dates are strict: what is no date is the date's phrase.
        const Gedcom7Date date = gedcom7DateFromTyped(text);
        FieldPtr line = event.subfieldWithType("DATE");
        // Added without a value, where setOrAdd would start from an empty one: if the typed text
        // holds no date, the line stays valueless and carries only its PHRASE.
        if (!line) line = event.addSubfield(std::string("DATE"), std::nullopt);
        // No date recognised: an existing value is cleared. A date that differs is written. In the
        // remaining cases the line is left alone, so retyping the same date does not set it again.
        if (date.date.empty() && line->hasValue())
            line->setFieldValue(std::nullopt);
        else if (!date.date.empty() && line->fieldValue() != date.date)
            line->setFieldValue(date.date);
        // Date and phrase must come from the same typing, so a phrase left from an earlier one is
        // removed when the new text yields none.
        if (date.phrase)
            setOrAdd(*line, "PHRASE", *date.phrase);
        else if (FieldPtr phrase = line->subfieldWithType("PHRASE"))
            line->removeSubfield(phrase);
    } else {
        // A text that exactGedcomDate cannot turn into a date is stored as typed, so nothing the
        // user wrote is lost.
        setOrAdd(event, "DATE", exactGedcomDate(text).value_or(text));
    }
    return {};
}

// `shown` selects dateAsWritten's form; without it the stored value is used. No DATE line gives an
// empty text.
std::string eventDateText(const GCField& event, bool shown) {
    const FieldPtr date = event.subfieldWithType("DATE");
    if (!date) return {};
    const std::string written = shown ? dateAsWritten(date->fieldValue()) : date->fieldValue();
    // An event that belongs to no store is treated like one in a file before 7.0: its date is
    // returned without looking for a PHRASE.
    if (!event.store() || !event.store()->isGedcom7()) return written;
    const FieldPtr phrase = date->subfieldWithType("PHRASE");
    return dateWithPhrase(
        written, phrase ? std::optional<std::string_view>(phrase->fieldValue()) : std::nullopt);
}

// Unlike a date, the place is not trimmed here, so only a truly empty text removes the PLAC line.
Result setEventPlace(GCFile& store, GCField& event, const std::string& place) {
    if (Result here = inStore(store, &event); !here) return here;
    Change change(store, "Edit Place");
    if (place.empty()) {
        if (FieldPtr line = event.subfieldWithType("PLAC")) event.removeSubfield(line);
    } else {
        setOrAdd(event, "PLAC", place);
    }
    return {};
}

// For lines under a record, whose tag is the bare word. A record's own tag may carry text after it
// and needs isNoteRecord.
bool isNoteLine(const GCField& line) {
    return line.fieldType() == "NOTE" || line.fieldType() == "SNOTE";
}

namespace {
// The record line's tag: NOTE or SNOTE, then the note's first line.
size_t noteKindLength(const std::string& tag) {
    // "NOTE Born at sea" gives 4 and "SNOTE" gives 5. The blank in the prefix keeps a longer word
    // such as "NOTES" from matching; 0 means the tag is no note's.
    if (tag == "NOTE" || tag.starts_with("NOTE ")) return 4;
    if (tag == "SNOTE" || tag.starts_with("SNOTE ")) return 5;
    return 0;
}

bool inGedcom7(const GCField& line) {
    return line.store() && line.store()->isGedcom7();
}

// 7.0 doubles an "@" only at the start of a value, so that it is not read as a pointer.
std::string escapedFirstLine(const GCField& note, std::string line) {
    // "@home" is stored as "@@home", and noteText takes one "@" off again. A typed "@@home"
    // becomes "@@@home" and also reads back as typed.
    if (inGedcom7(note) && line.starts_with('@')) line.insert(0, 1, '@');
    return line;
}
}  // namespace

bool isNoteRecord(const GCField& record) {
    return noteKindLength(record.fieldType()) > 0;
}

FieldPtr noteRecordOf(const GCFile& store, const GCField& line) {
    const std::string& value = line.fieldValue();
    // A 7.0 NOTE holds its text; only SNOTE points. In 5.5 a NOTE's value may be a label.
    const bool pointer =
        line.fieldType() == "SNOTE" || (!store.isGedcom7() && value.starts_with('@'));
    // Null covers three cases: the line holds text, its label names no record, or the record found
    // is not a note.
    if (!pointer) return nullptr;
    FieldPtr record = store.recordWithLabel(value);
    return record && isNoteRecord(*record) ? record : nullptr;
}

// Judges by the line's form alone: a pointer whose record does not exist still counts here, while
// noteRecordOf gives null for it.
bool isNotePointer(const GCFile& store, const GCField& line) {
    return line.fieldType() == "SNOTE" ||
           (line.fieldType() == "NOTE" && !store.isGedcom7() && line.fieldValue().starts_with('@'));
}

std::string noteText(const GCField& note, bool record) {
    std::string text;
    if (!record) {
        text = note.textValue();
    } else {
        // The joined text begins with the label, which is no part of the note; the note's first
        // line is the rest of the record line's tag.
        const std::string joined = note.textValue();
        // Say the tag is "NOTE Born at sea", the label "@N1@" and the joined text "@N1@", a line
        // break, "in May". The tag gives "Born at sea" from position 5, and the joined text from
        // position 4 on gives the break and "in May".
        const std::string& tag = note.fieldType();
        const size_t kind = noteKindLength(tag);
        // Both guards keep substr within range: a bare "NOTE" has no position 5, and the joined
        // text might be shorter than the label.
        text = (tag.size() > kind + 1 ? tag.substr(kind + 1) : "") +
               joined.substr(std::min(joined.size(), note.fieldValue().size()));
    }
    if (inGedcom7(note) && text.starts_with("@@")) text.erase(0, 1);
    return text;
}

Result addNote(GCFile& store, const FieldPtr& owner) {
    if (Result here = inStore(store, owner.get()); !here) return here;
    if (!owner) return Result::refused("Choose where the note goes.");
    Change change(store, names::kAddNote);
    return Result::madeLine(owner->addSubfield(std::string("NOTE"), std::string()));
}

Result deleteNote(GCFile& store, GCField& parent, const FieldPtr& note) {
    if (Result here = inStore(store, &parent); !here) return here;
    // The null test has to come first, because isNoteLine takes the line by reference. Only the
    // line under `parent` is removed; nothing here looks for a note record it may point to.
    if (!note || !isNoteLine(*note) || !hasLine(parent, note))
        return Result::refused("The note is not under this line.");
    Change change(store, names::kDeleteNote);
    parent.removeSubfield(note);
    return {};
}

Result setNoteText(GCFile& store, GCField& note, std::string_view text) {
    if (Result here = inStore(store, &note); !here) return here;
    // The pieces are copies made before any edit, so `text` may even be a view of the note's
    // current value. An empty text gives one empty piece: the note stays, with an empty value and
    // no continuation lines.
    const std::vector<std::string> lines = splitLines(text);
    Change change(store, names::kEditNote);
    writeContinuations(note, lines);
    note.setFieldValue(escapedFirstLine(note, lines[0]));
    return {};
}

Result setNoteRecordText(GCFile& store, GCField& record, std::string_view text) {
    if (Result here = inStore(store, &record); !here) return here;
    const std::vector<std::string> lines = splitLines(text);
    Change change(store, names::kEditNote);
    writeContinuations(record, lines);
    // The value of a note record is its label and must stay, so the first line goes into the tag:
    // "NOTE Old" given "New" and "more" becomes "NOTE New" with one CONT "more". SNOTE keeps its
    // own word.
    const size_t kindLength = noteKindLength(record.fieldType());
    const std::string kind = kindLength ? record.fieldType().substr(0, kindLength) : "NOTE";
    const std::string first = escapedFirstLine(record, lines[0]);
    // An empty first line leaves the bare word, without a trailing blank.
    record.setFieldType(first.empty() ? kind : kind + " " + first);
    return {};
}

Result setSourceField(GCFile& store, GCField& source, std::string_view tag,
                      const std::string& value) {
    if (Result here = inStore(store, &source); !here) return here;
    if (value.empty()) return Result::refused("A source's line is not cleared to nothing.");
    Change change(store, "Edit Source");
    FieldPtr line = source.subfieldWithType(tag);
    if (!line) line = source.addSubfield(std::string(tag), std::string());
    line->setFieldValue(value);
    return {};
}

Result setSourceText(GCFile& store, GCField& source, std::string_view text) {
    if (Result here = inStore(store, &source); !here) return here;
    const std::vector<std::string> lines = splitLines(text);
    Change change(store, "Edit Source Text");
    // The old TEXT line goes with everything under it, not just its continuations as in
    // writeContinuations. Only the first TEXT is replaced, and an empty text still leaves an empty
    // TEXT line.
    if (FieldPtr old = source.subfieldWithType("TEXT")) source.removeSubfield(old);
    FieldPtr textLine = source.addSubfield(std::string("TEXT"), std::string());
    textLine->setFieldValue(lines.front());
    for (size_t i = 1; i < lines.size(); ++i) textLine->addSubfield(std::string("CONT"), lines[i]);
    return {};
}

Result attachSource(GCFile& store, GCField& line, const FieldPtr& source) {
    if (Result here = inStore(store, &line); !here) return here;
    if (!store.holdsRecord(source)) return Result::refused("The source is not in this file.");
    Change change(store, names::kChangeSource);
    // A line's first SOUR is redirected rather than joined by a second one, and the lines already
    // under it stay.
    FieldPtr sour = line.subfieldWithType("SOUR");
    if (!sour) sour = line.addSubfield(std::string("SOUR"), std::string());
    // The value of a record is its label, so this makes the SOUR line a pointer to the source.
    sour->setFieldValue(source->fieldValue());
    return {};
}

// `owner` is the line that receives the link; `record` is only marked as needing a save.
Result addImageLink(GCFile& store, GCField& record, const FieldPtr& owner, const std::string& path,
                    const std::string& form) {
    if (Result here = inStore(store, owner.get()); !here) return here;
    if (!owner || path.empty()) return Result::refused("Choose an image file.");
    // 7.0 links are pointers to an OBJE record whose FILE is a URI with a media type.
    std::optional<std::string> mediaType;
    // The media type is looked up for 7.0 files only, so further down a set `mediaType` also means
    // that the file is 7.0. An unsupported image is refused before any change is opened.
    if (store.isGedcom7() && !(mediaType = media::imageMediaType(path)))
        return Result::refused("Choose a JPEG, PNG, GIF, BMP or TIFF image.");
    Change change(store, names::kAddImage);
    record.setNeedSave(true);
    if (mediaType)
        return Result::madeLine(media::addMediaRecord(
            store, *owner, media::fileReference(path, store.path()), *mediaType));
    // Before 7.0 the link holds its data itself: an OBJE line with FILE and, when it is known,
    // FORM.
    FieldPtr link = owner->addSubfield(std::string("OBJE"), std::string());
    if (!form.empty()) link->addSubfield(std::string("FORM"), form);
    link->addSubfield(std::string("FILE"), path);
    return Result::madeLine(link);
}

Result deleteImageLink(GCFile& store, GCField& parent, const FieldPtr& link) {
    if (Result here = inStore(store, &parent); !here) return here;
    if (!link || link->fieldType() != "OBJE" || !hasLine(parent, link))
        return Result::refused("The image link is not under this line.");
    Change change(store, names::kDeleteImage);
    // `link` may be a reference into the parent's own list, gone with the removal.
    const FieldPtr removed = link;
    parent.removeSubfield(removed);
    // Comes after the removal, so that this link no longer stands under the parent when the
    // record's remaining uses matter.
    media::dropUnusedRecord(store, *removed);
    return {};
}

bool isLinkLine(const GCField& line) {
    return isLinkTag(line.fieldType());
}

Result addLine(GCFile& store, const FieldPtr& owner, const std::string& tag) {
    if (Result here = inStore(store, owner.get()); !here) return here;
    if (!owner) return Result::refused("Choose where the line goes.");
    // Runs before refuseTag to give the more fitting message: a tag with a line break would also
    // fail there, as one containing a blank.
    if (Result refused = refuseRawText(tag); !refused) return refused;
    if (Result refused = refuseTag(tag); !refused) return refused;
    Change change(store, names::kNewLine);
    return Result::madeLine(owner->addSubfield(tag, std::string()));
}

Result deleteLine(GCFile& store, GCField& parent, const FieldPtr& line) {
    if (Result here = inStore(store, &parent); !here) return here;
    // Must precede isLinkLine, which dereferences the line; a null one is turned away here.
    if (!hasLine(parent, line)) return Result::refused("The line is not under this line.");
    if (isLinkLine(*line)) return Result::refused(std::string(kLinksElsewhere));
    Change change(store, names::kDeleteLine);
    parent.removeSubfield(line);
    return {};
}

Result setLineTag(GCFile& store, GCField& line, const std::string& tag) {
    if (Result here = inStore(store, &line); !here) return here;
    if (Result refused = refuseRawEdit(line, tag); !refused) return refused;
    if (Result refused = refuseTag(tag); !refused) return refused;
    Change change(store, names::kEditLine);
    // Only the tag changes; the line's value and the lines under it are not touched.
    line.setFieldType(tag);
    return {};
}

// An empty value is accepted, unlike in setSourceField. A line break is refused rather than split
// into CONT lines as setNoteText does, because a raw edit concerns exactly one line.
Result setLineValue(GCFile& store, GCField& line, const std::string& value) {
    if (Result here = inStore(store, &line); !here) return here;
    if (Result refused = refuseRawEdit(line, value); !refused) return refused;
    Change change(store, names::kEditLine);
    line.setFieldValue(value);
    return {};
}

}  // namespace edit
