#pragma once
// Every change a user can make to a store, as one operation each. The lists, the panels, the
// merge and the command-line tool call these; nothing else writes a record's lines.
//
// Each operation runs in an undo scope of the store (see ChangeJournal) under its own step name;
// a caller that wants another name, or several operations in one step, opens an outer scope. An
// operation keeps the links between families and people two-way, and refuses what it cannot do
// with a reason for the user, changing nothing. It changes only lines of the store it is given:
// a record or line that has left that store (a panel still showing a deleted person) is refused,
// since a change there would be no step of the document's and would come back with an undo.

#include <string>
#include <string_view>
#include <vector>

#include "FAM.h"
#include "GCField.h"
#include "GCFile.h"
#include "INDI.h"

namespace edit {

struct Result {
    bool done = true;
    std::string reason;  // why it was refused
    FieldPtr made;       // the record or line the operation made, if any
    explicit operator bool() const { return done; }
    static Result refused(std::string reason) { return Result{false, std::move(reason), nullptr}; }
    static Result madeLine(FieldPtr line) { return Result{true, {}, std::move(line)}; }
};

// Refused unless the line is in the store's tree.
Result inStore(const GCFile& store, const GCField* line);

// People.
enum class NamePart { Given, Surname, Suffix };
// Writes the part under the first NAME line (adding either line when missing); a given name or
// surname also rewrites the NAME value as "given /surname/" ("?" for a part not recorded).
Result setNamePart(GCFile& store, INDI& person, NamePart part, const std::string& text);
// "M" or "F" (any letter case); anything else is refused.
Result setSex(GCFile& store, INDI& person, std::string_view sex);

// Records. A new individual has the template's name lines; the label must be new to the store.
Result addIndividual(GCFile& store, const std::string& label);
Result addFamily(GCFile& store, const std::string& label);
Result addSource(GCFile& store, const std::string& label);
// Takes the record out, with every link to it.
Result deleteRecord(GCFile& store, const FieldPtr& record);

// Family links: the family's line and the person's FAMS/FAMC line go together.
enum class Spouse { Husband, Wife };
// The person becomes the family's husband (wife); the one before loses the family.
Result setSpouse(GCFile& store, FAM& family, Spouse role, const IndiPtr& person);
Result addChild(GCFile& store, FAM& family, const IndiPtr& child);
Result removeChild(GCFile& store, FAM& family, const IndiPtr& child);

// Events of a record (an individual's or a family's).
// `tag` an event tag, or "EVEN" for an event of the user's own kind (TYPE "unknown").
Result addEvent(GCFile& store, GCField& record, std::string_view tag);
Result deleteEvent(GCFile& store, GCField& record, const FieldPtr& event);
// The kind of an EVEN event (its TYPE); an empty text changes nothing.
Result setEventKind(GCFile& store, GCField& event, const std::string& kind);
// A typed date: trimmed; exactly a day, a month and a year is stored as "DD MON YYYY", any other
// text as typed; an empty text removes the DATE line. In a 7 document the text is split into the
// DATE and its PHRASE (see gedcom7DateFromTyped).
Result setEventDate(GCFile& store, GCField& event, const std::string& typed);
// An event's date as the views show it (`shown`: an exact date in the display form) or as the
// user edits it; in a 7 document with its PHRASE.
std::string eventDateText(const GCField& event, bool shown);
// The place; an empty text removes the PLAC line.
Result setEventPlace(GCFile& store, GCField& event, const std::string& place);

// Notes: NOTE lines, and 7.0's SNOTE pointers to shared notes. The text of a note is its value
// with CONT lines (never CONC); a NOTE or SNOTE record keeps its first line in the record line
// itself. In a 7 document a text starting with "@" is written "@@" (7.0's only escape).
Result addNote(GCFile& store, const FieldPtr& owner);
// Removes the note from the line it sits under (`parent`), never from another line.
Result deleteNote(GCFile& store, GCField& parent, const FieldPtr& note);
Result setNoteText(GCFile& store, GCField& note, std::string_view text);
Result setNoteRecordText(GCFile& store, GCField& record, std::string_view text);
// What the user edits of a note: its joined text; of a NOTE record, without the label.
std::string noteText(const GCField& note, bool record);
bool isNoteLine(const GCField& line);
bool isNoteRecord(const GCField& record);
// Whether the note line points at a record (SNOTE; in 5.5 a NOTE holding a label), and the note
// record it points at (null when there is none, or the label is another kind of record's).
bool isNotePointer(const GCFile& store, const GCField& line);
FieldPtr noteRecordOf(const GCFile& store, const GCField& line);

// Sources.
// A cell of the sources list (TITL, AUTH, ...): the first line of that tag; empty: nothing.
Result setSourceField(GCFile& store, GCField& source, std::string_view tag,
                      const std::string& value);
// The source's text: one TEXT line with CONT lines, replacing the first TEXT line.
Result setSourceText(GCFile& store, GCField& source, std::string_view text);
// Points the line's (first) SOUR line at the source, adding it when missing. The source must be
// one of the store's records.
Result attachSource(GCFile& store, GCField& line, const FieldPtr& source);

// Image links. `owner` is the record or one of its events; the whole record is marked as
// changed. In a 5.5 document the link is inline: OBJE with FORM (`form`, may be empty) and FILE
// (`path` as given). In a 7.0 document it is a pointer "OBJE @On@" to a new OBJE record with FILE
// (a URI, relative to the document's folder when the file is in it) and FORM (the image media
// type of the path's ending; another ending is refused). Deleting a pointer also takes out its
// OBJE record when no other line points at it.
Result addImageLink(GCFile& store, GCField& record, const FieldPtr& owner, const std::string& path,
                    const std::string& form);
Result deleteImageLink(GCFile& store, GCField& parent, const FieldPtr& link);

// Raw lines. Link lines (HUSB, WIFE, CHIL, FAMC, FAMS) are the family operations' business: the
// raw operations refuse to change, delete or make them, and refuse a tag that is empty or holds
// a blank, or a text holding a line break, which one GEDCOM line could not hold.
// A new line comes with its tag, so no line without one is ever in the store.
Result addLine(GCFile& store, const FieldPtr& owner, const std::string& tag);
Result deleteLine(GCFile& store, GCField& parent, const FieldPtr& line);
Result setLineTag(GCFile& store, GCField& line, const std::string& tag);
Result setLineValue(GCFile& store, GCField& line, const std::string& value);
bool isLinkLine(const GCField& line);

// The merge's three ways of taking in a record of another store.
Result mergeAdd(GCFile& store, const FieldPtr& incoming);
Result mergeReplace(GCFile& store, const FieldPtr& original, const FieldPtr& incoming);
// Takes the incoming record in under a new label; the incoming lines that pointed at its old
// label (`pointers`) follow it.
Result mergeKeepBoth(GCFile& store, const FieldPtr& incoming, const std::string& newLabel,
                     const std::vector<FieldPtr>& pointers);
// Points lines of records the merge took in at the label their record was given.
Result mergeRepoint(GCFile& store, const std::vector<FieldPtr>& lines, const std::string& label);
// Keeps link lines that the merge could not make two-way under their tag with a leading
// underscore ("_FAMC"): nothing is lost and nothing reads them as links.
Result mergeUnlink(GCFile& store, const std::vector<FieldPtr>& lines);

// Two records of one person made one. The kept record gains the other's lines: its NAME lines
// (its primary name second, or first when `otherName`), events, notes, sources, image links and
// family links; its SEX when `otherSex` (or when the kept record has none). Every line pointing
// at the other points at the kept record; families of the same couple become one; the other's
// label, without its @ signs, is kept in a "_MERGED" line; the other record goes. Refused for a
// label that names no individual, a person and themselves, their spouse, parent or child.
struct MergeChoices {
    bool otherName = false;
    bool otherSex = false;
};
Result mergePeople(GCFile& store, const std::string& keepLabel, const std::string& otherLabel,
                   const MergeChoices& choices = {});

// Step names of the operations, as the Edit menu shows them after "Undo ".
namespace names {
inline constexpr std::string_view kChangeHusband = "Change Husband";
inline constexpr std::string_view kChangeWife = "Change Wife";
inline constexpr std::string_view kAddChild = "Add Child";
inline constexpr std::string_view kRemoveChild = "Remove Child";
inline constexpr std::string_view kAddEvent = "Add Event";
inline constexpr std::string_view kDeleteEvent = "Delete Event";
inline constexpr std::string_view kAddNote = "Add Note";
inline constexpr std::string_view kDeleteNote = "Delete Note";
inline constexpr std::string_view kEditNote = "Edit Note";
inline constexpr std::string_view kAddImage = "Add Image";
inline constexpr std::string_view kDeleteImage = "Delete Image";
inline constexpr std::string_view kChangeSource = "Change Source";
inline constexpr std::string_view kNewLine = "New Line";
inline constexpr std::string_view kDeleteLine = "Delete Line";
inline constexpr std::string_view kEditLine = "Edit Line";
inline constexpr std::string_view kAddIndividual = "Add Individual";
inline constexpr std::string_view kAddFamily = "Add Family";
inline constexpr std::string_view kAddSource = "Add Source";
inline constexpr std::string_view kDeleteIndividual = "Delete Individual";
inline constexpr std::string_view kDeleteFamily = "Delete Family";
inline constexpr std::string_view kDeleteSource = "Delete Source";
inline constexpr std::string_view kMerge = "Merge";
inline constexpr std::string_view kMergePeople = "Merge People";
}  // namespace names

}  // namespace edit
