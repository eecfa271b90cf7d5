/*
 * Answers the small questions both conversions ask: whether a text is a pointer or a valid label,
 * which role a word means, and which tags one version lacks. Nothing is kept between calls but
 * constant tables. roleOf() serves both directions: going to 7.0 it picks the role, going to 5.5.1
 * it tells whether the words alone would lead back to the same one.
 */
#include "ConvertRules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace convert {

bool isPointerText(std::string_view v) {
    // The size test comes first so that v[1] exists. "@I1@" passes; "@@" is too short, and "@a@b@"
    // fails for the @ inside.
    return v.size() > 2 && v.front() == '@' && v.back() == '@' && v[1] != '#' && v[1] != '@' &&
           v.substr(1, v.size() - 2).find('@') == std::string_view::npos;
}

bool isGedcom7Label(std::string_view label) {
    if (label.size() < 3 || label.front() != '@' || label.back() != '@' || label == "@VOID@")
        return false;
    // One lower-case letter is enough to fail: "@i1@" is refused, and To7::mapLabels() then gives
    // that record a new label.
    return std::all_of(label.begin() + 1, label.end() - 1, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    // toupper() is undefined for negative values, which the bytes of non-ASCII letters are where
    // char is signed, hence the cast.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

WithPhrase roleOf(std::string_view text) {
    static const std::set<std::string_view> roles{
        "CHIL",  "CLERGY",     "FATH",   "FRIEND", "GODP", "HUSB", "MOTH", "MULTIPLE",
        "NGHBR", "OFFICIATOR", "PARENT", "SPOU",   "WIFE", "WITN", "OTHER"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> words{{
        {"CHILD", "CHIL"},
        {"FATHER", "FATH"},
        {"GODPARENT", "GODP"},
        {"HUSBAND", "HUSB"},
        {"MOTHER", "MOTH"},
        {"NEIGHBOR", "NGHBR"},
        {"NEIGHBOUR", "NGHBR"},
        {"SPOUSE", "SPOU"},
        {"WITNESS", "WITN"},
        {"PRIEST", "CLERGY"},
    }};
    const std::string word = upperCase(text);
    // Enumeration values are tried before words, so "friend" needs no phrase while "Neighbour"
    // gives NGHBR with its own spelling as the phrase.
    if (roles.count(word)) return {word, ""};
    for (const auto& [name, role] : words)
        if (name == word) return {std::string(role), std::string(text)};
    return {"OTHER", std::string(text)};
}

bool removedIn7(std::string_view tag) {
    return tag == "SUBN" || tag == "ANCI" || tag == "DESI" || tag == "BLOB";
}

bool onlyIn7(std::string_view tag) {
    static const std::set<std::string_view> tags{
        "PHRASE", "CROP", "TOP",  "LEFT", "HEIGHT", "WIDTH", "NO",  "SDATE", "TRAN",
        "UID",    "CREA", "MIME", "INIL", "EXID",   "SCHMA", "TAG", "SNOTE"};
    return tags.count(tag) > 0;
}

bool restoresTo7(std::string_view tag, std::string_view parent) {
    // PHRASE only where 7.0 has it: an extension of that name elsewhere stays one.
    static const std::set<std::string_view> phraseParents{"AGE",  "ALIA", "ASSO", "CHIL",  "DATE",
                                                          "HUSB", "WIFE", "ADOP", "STAT",  "MEDI",
                                                          "TYPE", "PEDI", "ROLE", "SDATE", "EVEN"};
    if (tag == "PHRASE") return phraseParents.count(parent) > 0;
    // TITL exists in both versions, so onlyIn7() can't list it; To551 renames it under OBJE alone,
    // and there it comes back.
    if (tag == "TITL") return parent == "OBJE";
    return onlyIn7(tag);
}

std::optional<std::string> knownExtension(std::string_view tag) {
    if (tag == "_LOC") return "http://genealogy.net/GEDCOM#_LOC";
    return std::nullopt;
}

}  // namespace convert
