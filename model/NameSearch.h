#pragma once
// Finding people by the words of their names, as typed into the find field: every typed word must
// be the start of some word of one of the person's names (NAME lines beyond the first included),
// ignoring case and accents. With "sounds like", a typed word also matches a surname word that
// shares a Daitch-Mokotoff code with it; given names still match by their start only.
//
// The index is built once from a store and answers each keystroke without reading the records
// again; it holds the records, so rebuild it when the document's content changes. Building reads
// the store only, so it may run on another thread while the store is not being changed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GCFile;
class INDI;
using IndiPtr = std::shared_ptr<INDI>;

// Text folded for matching: simple case folding, accents and other marks stripped, a few letters
// without a decomposition spelled in Latin letters ("Łódź" -> "lodz", "Æsa" -> "aesa").
// Bytes that are not valid UTF-8 are kept as they are.
std::string foldedText(std::string_view text);

// The folded words of a text: cut at spaces, control characters and punctuation; apostrophes
// are dropped ("O'Brien" -> "obrien"), so "Jean-Paul" gives "jean" and "paul".
std::vector<std::string> searchWords(std::string_view text);

struct NameWord {
    std::string word;  // folded
    bool surname = false;
};

// Every distinct word of every NAME line of the person: the given part and the surname between
// slashes, and the GIVN, SURN, NICK, NPFX, SPFX and NSFX lines and translations (TRAN) under it.
std::vector<NameWord> nameWordsOf(const INDI& person);

class NameSearchIndex {
public:
    NameSearchIndex() = default;
    explicit NameSearchIndex(const GCFile& store);

    // The people whose names hold every word of typed, in label byte order; nobody when typed
    // holds no word.
    std::vector<IndiPtr> find(std::string_view typed, bool soundsLike = false) const;

    size_t numPeople() const { return people_.size(); }

private:
    struct Posting {
        std::string word;
        std::vector<uint32_t> people;  // ascending
    };
    using Bits = std::vector<uint64_t>;
    void markWordsStartingWith(const std::string& prefix, Bits& bits) const;
    void markSoundsLike(const std::string& word, Bits& bits) const;

    std::vector<IndiPtr> people_;  // by label, byte order
    std::vector<Posting> words_;   // by word
    // Daitch-Mokotoff code -> people with a surname word of that code (ascending).
    std::unordered_map<std::string, std::vector<uint32_t>> sounds_;
};
