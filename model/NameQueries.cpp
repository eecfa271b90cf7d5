// The store's queries by name; searches typed by the user ignore case (TextCase.h).

#include <unordered_set>

#include "GCFile.h"
#include "INDI.h"
#include "TextCase.h"

// The set drops repeats while the vector keeps the order of first appearance. Names are compared
// by exact bytes, so "Smith" and "SMITH" both stay.
std::vector<std::string> GCFile::surnames() const {
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (const IndiPtr& person : individuals()) {
        std::string name = person->lastName();
        // insert() copies the name, so it can still be moved into the result.
        if (seen.insert(name).second) result.push_back(std::move(name));
    }
    return result;
}

// Whole words must match, in any order: "ann" does not find "Anna". A trailing blank adds an empty
// word, which a name without doubled or outer blanks lacks.
std::vector<IndiPtr> GCFile::indisWithNameContaining(std::string_view text) const {
    std::vector<IndiPtr> result;
    if (text.empty()) return result;
    std::vector<std::string> wanted = blankSeparatedWords(lowerCaseText(text));
    for (const IndiPtr& person : individuals()) {
        std::vector<std::string> words = blankSeparatedWords(lowerCaseText(person->fullName()));
        // These views point into words, which must not change while the set is in use.
        std::unordered_set<std::string_view> have(words.begin(), words.end());
        bool all = true;
        for (const std::string& w : wanted) {
            if (!have.count(w)) {
                all = false;
                break;
            }
        }
        if (all) result.push_back(person);
    }
    return result;
}

// Both sides are capitalized, so "van g" becomes "Van G" and finds "VAN GOGH". An empty prefix
// finds everybody.
std::vector<IndiPtr> GCFile::indisWithPrefix(std::string_view prefix) const {
    std::vector<IndiPtr> result;
    const std::string wanted = capitalizedText(prefix);
    for (const IndiPtr& person : individuals()) {
        if (capitalizedText(person->lastName()).starts_with(wanted)) result.push_back(person);
    }
    return result;
}
