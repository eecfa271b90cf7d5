/*
 * Builds an index of folded name words and answers typed searches from it with bit sets. Stored
 * names and typed words go through the same walk, decomposition and Latin spelling, so they can be
 * compared byte for byte. The constructor numbers people by their place in the sorted people_; the
 * postings, the sound lists and the bits all use these numbers, so that order must not change
 * afterwards. find() intersects one bit set per typed word and reads the remaining people out in
 * ascending number.
 */
#include "NameSearch.h"

#include <utf8proc.h>

#include <algorithm>
#include <bit>

#include "DaitchMokotoff.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

// Four bytes hold the longest UTF-8 form. A code point that cannot be encoded gives length 0 and
// appends nothing.
void appendCodepoint(std::string& out, utf8proc_int32_t cp) {
    utf8proc_uint8_t buf[4];
    const utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Letters that no decomposition reduces to a Latin letter, but that readers of names take as one.
const char* latinSpelling(utf8proc_int32_t cp) {
    // Only lower-case forms are listed because appendFolded() folds case first: U+0141 arrives
    // here as U+0142. The null default tells the caller to keep the character.
    switch (cp) {
        case 0x00E6:
            return "ae";  // æ
        case 0x00F0:
            return "d";  // ð
        case 0x00F8:
            return "o";  // ø
        case 0x00FE:
            return "th";  // þ
        case 0x0111:
            return "d";  // đ
        case 0x0127:
            return "h";  // ħ
        case 0x0131:
            return "i";  // dotless i
        case 0x0142:
            return "l";  // ł
        case 0x0153:
            return "oe";  // œ
        default:
            return nullptr;
    }
}

// U+02BC is a letter by its Unicode category, the other two are punctuation. separatesWords()
// exempts them from cutting, and searchWords() then drops them.
bool isApostrophe(utf8proc_int32_t cp) {
    return cp == '\'' || cp == 0x2019 || cp == 0x02BC;
}

// Mathematical signs cut a word but other symbols do not: "+" separates, while "$" falls to the
// default and stays inside the word.
bool separatesWords(utf8proc_int32_t cp) {
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_PC:
        case UTF8PROC_CATEGORY_PD:
        case UTF8PROC_CATEGORY_PS:
        case UTF8PROC_CATEGORY_PE:
        case UTF8PROC_CATEGORY_PI:
        case UTF8PROC_CATEGORY_PF:
        case UTF8PROC_CATEGORY_PO:
        case UTF8PROC_CATEGORY_SM:
            return !isApostrophe(cp);
        default:
            return false;
    }
}

// Walks the characters of text: each(cp) for a valid one, raw(byte) for a byte that is not valid
// UTF-8.
template <typename Each, typename Raw>
void forEachCharacter(std::string_view text, Each each, Raw raw) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t cp = -1;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        // A bad byte is handed over alone and the walk resumes at the very next byte. After a
        // cut-off sequence such as C3 before "A", the "A" is still read as a character.
        if (n <= 0 || cp < 0) {
            raw(static_cast<char>(*p));
            ++p;
            --left;
            continue;
        }
        each(cp);
        p += n;
        left -= n;
    }
}

// One character can give several parts or none. "É" folds to "é", decomposes to "e" plus an accent
// and loses the accent; a combining mark on its own leaves nothing.
void appendFolded(std::string& out, utf8proc_int32_t cp) {
    utf8proc_int32_t parts[16];
    int boundclass = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(
        cp, parts, 16,
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK | UTF8PROC_CASEFOLD),
        &boundclass);
    // The call returns the length it needs even when that exceeds the buffer, so above 16 the
    // parts are unusable. The fallback lower-cases the character and leaves its marks on.
    if (n < 0 || n > 16) {
        appendCodepoint(out, utf8proc_tolower(cp));
        return;
    }
    for (utf8proc_ssize_t i = 0; i < n; ++i) {
        // The spelling is looked up for the parts, not for cp: "ǿ" has to lose its accent before
        // the remaining "ø" is found and becomes "o".
        if (const char* latin = latinSpelling(parts[i]))
            out += latin;
        else
            appendCodepoint(out, parts[i]);
    }
}

// Keeps words distinct across calls for the same person. The surname flag is only ever raised:
// "John /John/" gives one entry, "john", marked as a surname, whichever part comes first.
void addWordsOf(std::string_view text, bool surname, std::vector<NameWord>& words) {
    for (std::string& w : searchWords(text)) {
        auto same = std::find_if(words.begin(), words.end(),
                                 [&](const NameWord& have) { return have.word == w; });
        if (same == words.end())
            words.push_back(NameWord{std::move(w), surname});
        else
            same->surname = same->surname || surname;
    }
}

// A personal name as GEDCOM writes it: the surname between slashes, the rest given names (and
// any suffix after the second slash).
void addPersonalName(const GCField& name, std::vector<NameWord>& words) {
    const std::string& value = name.fieldValue();
    const size_t open = value.find('/');
    // Without a slash nothing is known to be a surname yet; a SURN line below can still raise the
    // flag of these words.
    if (open == std::string::npos) {
        addWordsOf(value, false, words);
    } else {
        // In "Anna /Berg/ Jr" open is 5 and close is 10, so the surname is the 4 characters from 6
        // on. Without a second slash everything after the first one is surname.
        const size_t close = value.find('/', open + 1);
        addWordsOf(std::string_view(value).substr(0, open), false, words);
        addWordsOf(std::string_view(value).substr(
                       open + 1, close == std::string::npos ? std::string::npos : close - open - 1),
                   true, words);
        if (close != std::string::npos)
            addWordsOf(std::string_view(value).substr(close + 1), false, words);
    }
    for (const FieldPtr& part : name.subfields()) {
        const std::string& tag = part->fieldType();
        if (tag == "SURN")
            addWordsOf(part->fieldValue(), true, words);
        else if (tag == "GIVN" || tag == "NICK" || tag == "NPFX" || tag == "SPFX" || tag == "NSFX")
            addWordsOf(part->fieldValue(), false, words);
    }
}

}  // namespace

// Folds without cutting: blanks, punctuation and apostrophes stay in the result, unlike in
// searchWords().
std::string foldedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachCharacter(
        text, [&](utf8proc_int32_t cp) { appendFolded(out, cp); },
        [&](char byte) { out.push_back(byte); });
    return out;
}

std::vector<std::string> searchWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Empty words are never stored, so runs of separators, or a piece made only of apostrophes or
    // marks, add nothing. clear() gives the moved-from string a known state before it is filled
    // again.
    auto endWord = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    forEachCharacter(
        text,
        [&](utf8proc_int32_t cp) {
            if (separatesWords(cp))
                endWord();
            else if (!isApostrophe(cp))
                appendFolded(word, cp);
        },
        [&](char byte) { word.push_back(byte); });
    // The last word has no separator after it and would be lost without this call.
    endWord();
    return words;
}

// One vector serves all NAME lines and their translations, so a word repeated in several of them
// appears once.
std::vector<NameWord> nameWordsOf(const INDI& person) {
    std::vector<NameWord> words;
    for (const FieldPtr& line : person.subfields()) {
        if (line->fieldType() != "NAME") continue;
        addPersonalName(*line, words);
        for (const FieldPtr& tran : line->subfields())
            if (tran->fieldType() == "TRAN") addPersonalName(*tran, words);
    }
    return words;
}

NameSearchIndex::NameSearchIndex(const GCFile& store) {
    people_ = store.individuals();
    // Labels that are equal keep the store's order. The sort has to come first, because the
    // positions it produces are the numbers recorded below.
    std::stable_sort(people_.begin(), people_.end(), [](const IndiPtr& a, const IndiPtr& b) {
        return a->fieldValue() < b->fieldValue();
    });

    std::vector<std::pair<std::string, uint32_t>> entries;
    std::unordered_map<std::string, std::vector<std::string>> codesOfSurname;
    entries.reserve(people_.size() * 4);
    for (uint32_t i = 0; i < people_.size(); ++i) {
        for (NameWord& w : nameWordsOf(*people_[i])) {
            if (w.surname) {
                // The codes of a surname word are computed once and reused for everyone who bears
                // it. The word is copied as the key here, since it is moved away afterwards.
                auto [it, fresh] = codesOfSurname.try_emplace(w.word);
                if (fresh) it->second = daitchMokotoffCodes(w.word);
                // People are visited in ascending number, so repeats of one person under a code
                // lie side by side, which std::unique below needs to remove them.
                for (const std::string& code : it->second) sounds_[code].push_back(i);
            }
            entries.emplace_back(std::move(w.word), i);
        }
    }
    // Pairs sort by word and then by number: equal words become neighbours, which one pass gathers
    // into a posting, and each people list comes out ascending.
    std::sort(entries.begin(), entries.end());
    for (auto& [word, person] : entries) {
        if (words_.empty() || words_.back().word != word) words_.push_back(Posting{word, {}});
        words_.back().people.push_back(person);
    }
    // A person whose two surname words share a code is listed twice.
    for (auto& [code, people] : sounds_)
        people.erase(std::unique(people.begin(), people.end()), people.end());
}

// Words sharing a prefix form one run in sorted order, beginning at the first word not less than
// it. With "al", "ann", "anna", "bo" the prefix "an" starts at "ann" and stops at "bo". Person 70
// is bit 6 of block 1.
void NameSearchIndex::markWordsStartingWith(const std::string& prefix, Bits& bits) const {
    auto it = std::lower_bound(words_.begin(), words_.end(), prefix,
                               [](const Posting& p, const std::string& w) { return p.word < w; });
    for (; it != words_.end() && it->word.starts_with(prefix); ++it)
        for (uint32_t person : it->people) bits[person / 64] |= uint64_t{1} << (person % 64);
}

// Only adds bits, so it can follow markWordsStartingWith() on the same set and widen its matches.
// The word must be folded, as the indexed surnames were when their codes were made.
void NameSearchIndex::markSoundsLike(const std::string& word, Bits& bits) const {
    for (const std::string& code : daitchMokotoffCodes(word)) {
        auto it = sounds_.find(code);
        if (it == sounds_.end()) continue;
        for (uint32_t person : it->second) bits[person / 64] |= uint64_t{1} << (person % 64);
    }
}

std::vector<IndiPtr> NameSearchIndex::find(std::string_view typed, bool soundsLike) const {
    const std::vector<std::string> wanted = searchWords(typed);
    std::vector<IndiPtr> result;
    if (wanted.empty() || people_.empty()) return result;
    // Rounded up to whole blocks: 130 people need 3.
    const size_t blocks = (people_.size() + 63) / 64;
    // The bits beyond the last person start set as well. Intersecting with the first word's set
    // clears them, which relies on the early return above for a search without words.
    Bits all(blocks, ~uint64_t{0});
    Bits one(blocks);
    for (const std::string& word : wanted) {
        std::fill(one.begin(), one.end(), 0);
        markWordsStartingWith(word, one);
        if (soundsLike) markSoundsLike(word, one);
        bool any = false;
        // Narrows the set and notes whether anybody is left in the same pass. The assignment must
        // run for every block, so the test may not stop early.
        for (size_t b = 0; b < blocks; ++b) any |= (all[b] &= one[b]) != 0;
        if (!any) return result;
    }
    for (size_t b = 0; b < blocks; ++b) {
        // Each step clears the lowest set bit: 1100 gives position 2 and becomes 1000. In block 1
        // that position is person 66. Going upwards keeps the label order of people_.
        for (uint64_t bits = all[b]; bits; bits &= bits - 1) {
            const size_t person = b * 64 + static_cast<size_t>(std::countr_zero(bits));
            result.push_back(people_[person]);
        }
    }
    return result;
}
