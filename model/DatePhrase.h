#pragma once
// GEDCOM 7 dates: the strict DATE grammar of 7.0, and a date's PHRASE as the user sees and types
// it. 5.5 documents keep their dates as typed; only 7 documents split a text into the two lines.

#include <optional>
#include <string>
#include <string_view>

// Whether the text is a 7.0 DATE payload: empty, a date ("[calendar] [[day] month] year
// [epoch]"), a period (FROM/TO), a range (BET/AND, BEF, AFT) or an approximation (ABT, CAL, EST).
// Case and single spaces as 7.0 writes them.
bool isGedcom7DateValue(std::string_view text);

// A DATE and its PHRASE as one text: "1850 (about then)", "(in the spring)" for a phrase under an
// empty DATE, the date alone without a phrase.
std::string dateWithPhrase(std::string_view date, std::optional<std::string_view> phrase);

// What a text typed into a 7 document's date stores. "DATE (PHRASE)" splits in two where the
// part before the parentheses is a 7.0 date; a text that is no 7.0 date is all phrase, under an
// empty DATE. An exact date typed in another form (see exactGedcomDate) is stored as 7.0 writes it.
struct Gedcom7Date {
    std::string date;
    std::optional<std::string> phrase;
    bool operator==(const Gedcom7Date&) const = default;
};
Gedcom7Date gedcom7DateFromTyped(std::string_view typed);
