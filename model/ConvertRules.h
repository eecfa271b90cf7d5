#pragma once
// What the two versions call the same thing: enumerations, roles, tags one of them lacks.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Convert.h"

namespace convert {

// A pointer payload "@X@" (not an escape "@#...@", not a text starting with "@@").
bool isPointerText(std::string_view value);
// A label 7.0 allows: upper-case letters, digits and "_" between the @s, and not @VOID@.
bool isGedcom7Label(std::string_view label);
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);

inline const std::set<std::string_view> kMediaKinds{
    "AUDIO",      "BOOK", "CARD",      "ELECTRONIC", "FICHE",     "FILM",  "MAGAZINE",
    "MANUSCRIPT", "MAP",  "NEWSPAPER", "PHOTO",      "TOMBSTONE", "VIDEO", "OTHER"};
inline const std::set<std::string_view> kPedigrees{"ADOPTED", "BIRTH", "FOSTER", "SEALED", "OTHER"};
inline const std::set<std::string_view> kNameTypes{"AKA",     "BIRTH",        "IMMIGRANT", "MAIDEN",
                                                   "MARRIED", "PROFESSIONAL", "OTHER"};

// A 5.5.1 relation or role as a 7.0 ROLE: an enumeration value as it is ("friend" -> FRIEND),
// a word for one with the word kept as the phrase ("neighbor" -> NGHBR), else OTHER and the text.
WithPhrase roleOf(std::string_view text);

// 5.5.1 tags with no place in 7.0, kept as extensions.
bool removedIn7(std::string_view tag);
// 7.0 tags with no place in 5.5.1 (kept there as "_TAG"), and whether "_TAG" under `parent` is one
// of them on its way back.
bool onlyIn7(std::string_view tag);
bool restoresTo7(std::string_view tag, std::string_view parent);
// The documented URI of an extension tag that the 7.0 header's schema should name.
std::optional<std::string> knownExtension(std::string_view tag);

}  // namespace convert
