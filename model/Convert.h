#pragma once
// Converting a document between GEDCOM 5.5.1 and 7.0.
//
//   5.5.1 store --toGedcom7-->   new 7.0 store   (UTF-8, CONC joined, NOTE records shared notes,
//   7.0 store   --toGedcom551--> new 5.5.1 store  inline sources and objects made records, ...)
//
// The source store is never changed. What the target version has no place for is kept as an
// extension line (tag "_TAG"), never dropped, and the other direction takes it back. A store
// already in the target version comes out as it went in.

#include <memory>
#include <string>
#include <string_view>

class GCFile;

namespace convert {

std::unique_ptr<GCFile> toGedcom7(const GCFile& store);
std::unique_ptr<GCFile> toGedcom551(const GCFile& store);
// The same for a caller that needs the source no more: it goes as soon as it is read, and the
// converted store takes its room instead of asking the system for as much again.
std::unique_ptr<GCFile> toGedcom7(std::unique_ptr<GCFile> store);
std::unique_ptr<GCFile> toGedcom551(std::unique_ptr<GCFile> store);

// Payload conversions, each from 5.5.1 to 7.0 and back; a value they do not know passes through.
// A line's value and the PHRASE that goes with it in 7.0 (none: no PHRASE line).
struct WithPhrase {
    std::string value;
    std::string phrase;  // "" for none
};
// "<8" -> "< 8y", "11m 99y" -> "99y 11m", "CHILD" -> "< 8y" with the phrase "CHILD"; unreadable:
// an empty AGE with the text as its phrase.
WithPhrase ageTo7(std::string_view age);
std::string ageTo551(std::string_view age, std::string_view phrase);
// A 5.5.1 DATE (escapes already read as calendar names): "1401 B.C." -> "1401 BCE", dual years
// and interpreted dates keep their text as the phrase, anything else unreadable is all phrase.
WithPhrase dateTo7(std::string_view date);
std::string dateTo551(std::string_view date, std::string_view phrase);
// 5.5.1 text with its @ escapes read: "@@" is "@", "@#DJULIAN@ " is "JULIAN ", other "@#...@"
// escapes go. In a date a calendar 7.0 lacks becomes an extension ("@#DROMAN@" -> "_ROMAN").
std::string unescape551(std::string_view text, bool date = false);
// A 7.0 text payload is written with a leading "@" doubled; 5.5.1 doubles every "@".
std::string escape7(std::string_view text);
std::string unescape7(std::string_view text);
std::string escape551(std::string_view text);
// A 5.5.1 FORM value as a media type ("jpg" -> "image/jpeg", unknown "mp3" ->
// "application/x-mp3") and back.
std::string mediaTypeOf(std::string_view form);
std::string formOf(std::string_view mediaType);
// A 5.5.1 file path as a 7.0 URI reference ("c:\a b" -> "file:///c:/a%20b") and back.
std::string fileUriOf(std::string_view path);
std::string pathOfUri(std::string_view uri);
// A 5.5.1 language name as a BCP 47 tag ("English" -> "en"; none for a name it does not know),
// and back.
std::string languageTagOf(std::string_view name);
std::string languageNameOf(std::string_view tag);

}  // namespace convert
