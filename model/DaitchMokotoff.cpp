// Written from the published coding chart. Each entry gives the code at the start of the word,
// before a vowel (A E I O U), and anywhere else; "" is "not coded" and "5|4" two alternatives.

#include "DaitchMokotoff.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "NameSearch.h"

namespace {

struct Rule {
    std::string_view letters;
    // Each field holds the digits to write, alternatives split by "|", or nothing. The choice
    // among the three is made in daitchMokotoffCodes.
    std::string_view atStart, beforeVowel, otherwise;
};

// Longer letter groups come first within a letter: the longest group that matches is coded.
constexpr Rule kRules[] = {
    {"AI", "0", "1", ""},
    {"AJ", "0", "1", ""},
    {"AY", "0", "1", ""},
    {"AU", "0", "7", ""},
    {"A", "0", "", ""},
    {"B", "7", "7", "7"},
    {"CHS", "5", "54", "54"},
    {"CSZ", "4", "4", "4"},
    {"CZS", "4", "4", "4"},
    {"CH", "5|4", "5|4", "5|4"},
    {"CK", "5|45", "5|45", "5|45"},
    {"CZ", "4", "4", "4"},
    {"CS", "4", "4", "4"},
    {"C", "5|4", "5|4", "5|4"},
    {"DRZ", "4", "4", "4"},
    {"DRS", "4", "4", "4"},
    {"DSH", "4", "4", "4"},
    {"DSZ", "4", "4", "4"},
    {"DZH", "4", "4", "4"},
    {"DZS", "4", "4", "4"},
    {"DS", "4", "4", "4"},
    {"DZ", "4", "4", "4"},
    {"DT", "3", "3", "3"},
    {"D", "3", "3", "3"},
    {"EI", "0", "1", ""},
    {"EJ", "0", "1", ""},
    {"EY", "0", "1", ""},
    {"EU", "1", "1", ""},
    {"E", "0", "", ""},
    {"FB", "7", "7", "7"},
    {"F", "7", "7", "7"},
    {"G", "5", "5", "5"},
    {"H", "5", "5", ""},
    {"IA", "1", "", ""},
    {"IE", "1", "", ""},
    {"IO", "1", "", ""},
    {"IU", "1", "", ""},
    {"I", "0", "", ""},
    {"J", "1|4", "1|4", "1|4"},
    {"KS", "5", "54", "54"},
    {"KH", "5", "5", "5"},
    {"K", "5", "5", "5"},
    {"L", "8", "8", "8"},
    {"MN", "66", "66", "66"},
    {"M", "6", "6", "6"},
    {"NM", "66", "66", "66"},
    {"N", "6", "6", "6"},
    {"OI", "0", "1", ""},
    {"OJ", "0", "1", ""},
    {"OY", "0", "1", ""},
    {"O", "0", "", ""},
    {"PF", "7", "7", "7"},
    {"PH", "7", "7", "7"},
    {"P", "7", "7", "7"},
    {"Q", "5", "5", "5"},
    {"RZ", "94|4", "94|4", "94|4"},
    {"RS", "94|4", "94|4", "94|4"},
    {"R", "9", "9", "9"},
    {"SCHTSCH", "2", "4", "4"},
    {"SCHTSH", "2", "4", "4"},
    {"SCHTCH", "2", "4", "4"},
    {"SHTCH", "2", "4", "4"},
    {"SHTSH", "2", "4", "4"},
    {"STSCH", "2", "4", "4"},
    {"SCHT", "2", "43", "43"},
    {"SCHD", "2", "43", "43"},
    {"SHCH", "2", "4", "4"},
    {"STCH", "2", "4", "4"},
    {"STRZ", "2", "4", "4"},
    {"STRS", "2", "4", "4"},
    {"STSH", "2", "4", "4"},
    {"SZCZ", "2", "4", "4"},
    {"SZCS", "2", "4", "4"},
    {"SCH", "4", "4", "4"},
    {"SHT", "2", "43", "43"},
    {"SZT", "2", "43", "43"},
    {"SHD", "2", "43", "43"},
    {"SZD", "2", "43", "43"},
    {"SH", "4", "4", "4"},
    {"SC", "2", "4", "4"},
    {"ST", "2", "43", "43"},
    {"SD", "2", "43", "43"},
    {"SZ", "4", "4", "4"},
    {"S", "4", "4", "4"},
    {"TTSCH", "4", "4", "4"},
    {"TSCH", "4", "4", "4"},
    {"TTCH", "4", "4", "4"},
    {"TTSZ", "4", "4", "4"},
    {"TCH", "4", "4", "4"},
    {"TRZ", "4", "4", "4"},
    {"TRS", "4", "4", "4"},
    {"TSH", "4", "4", "4"},
    {"TTS", "4", "4", "4"},
    {"TTZ", "4", "4", "4"},
    {"TZS", "4", "4", "4"},
    {"TSZ", "4", "4", "4"},
    {"TH", "3", "3", "3"},
    {"TS", "4", "4", "4"},
    {"TC", "4", "4", "4"},
    {"TZ", "4", "4", "4"},
    {"T", "3", "3", "3"},
    {"UI", "0", "1", ""},
    {"UJ", "0", "1", ""},
    {"UY", "0", "1", ""},
    {"UE", "0", "", ""},
    {"U", "0", "", ""},
    {"V", "7", "7", "7"},
    {"W", "7", "7", "7"},
    {"X", "5", "54", "54"},
    {"Y", "1", "", ""},
    {"ZHDZH", "2", "4", "4"},
    {"ZDZH", "2", "4", "4"},
    {"ZSCH", "4", "4", "4"},
    {"ZDZ", "2", "4", "4"},
    {"ZHD", "2", "43", "43"},
    {"ZSH", "4", "4", "4"},
    {"ZD", "2", "43", "43"},
    {"ZH", "4", "4", "4"},
    {"ZS", "4", "4", "4"},
    {"Z", "4", "4", "4"},
};

// The length of a finished code: longer ones are cut to it, and shorter ones are filled up with
// zeros.
constexpr size_t kDigits = 6;

// Expects upper case. Y and J don't count, so a group before one of them takes its "otherwise"
// code.
bool isVowel(char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// Every letter A-Z has a rule of its own, so some rule always matches.
const Rule* ruleAt(std::string_view letters, size_t at) {
    // The caller must pass a position inside the word, since the first letter of the rest is read
    // without a check. The first match in the table wins: at "SCHT" that rule is met before "SCH"
    // and "S".
    const std::string_view rest = letters.substr(at);
    for (const Rule& rule : kRules)
        if (rule.letters[0] == rest[0] && rest.starts_with(rule.letters)) return &rule;
    return nullptr;
}

// An empty code gives one empty alternative, not none. Without it a vowel would leave
// daitchMokotoffCodes with no branches at all. The views point into the rule table, so they stay
// valid.
std::vector<std::string_view> alternatives(std::string_view codes) {
    std::vector<std::string_view> result;
    for (size_t start = 0;;) {
        const size_t bar = codes.find('|', start);
        // At the last part there is no further bar and the length comes out huge; substr cuts it
        // to what is left.
        result.push_back(codes.substr(start, bar - start));
        if (bar == std::string_view::npos) return result;
        start = bar + 1;
    }
}

// One way of reading the word so far: its digits, and the code of the letter group just before.
// A code that group's code ends with is the same sound again and is not written ("TT", "CHS" then
// "Z"); a vowel between, coded as nothing, lets it be written again ("Kagan" 556000).
struct Branch {
    std::string digits;
    // A view into the rule table's literals, which outlive each branch.
    std::string_view last;
    // Gives the set its order and its idea of equality. Branches with the same digits but a
    // different last code must stay apart, because the last code decides whether the next one is
    // written.
    bool operator<(const Branch& o) const {
        return std::tie(digits, last) < std::tie(o.digits, o.last);
    }
};

}  // namespace

// Reads the word group by group and keeps each possible reading as a branch. "Bach" starts with
// "7", the vowel adds nothing, and CH splits the branch into "75" and "74", giving 740000 and
// 750000.
std::vector<std::string> daitchMokotoffCodes(std::string_view word) {
    std::string letters;
    // Other characters drop out before coding, so letters on both sides of a hyphen or space
    // become neighbours and can form one group.
    for (char c : foldedText(word))
        if (c >= 'a' && c <= 'z') letters.push_back(static_cast<char>(c - 'a' + 'A'));
    // Without this a word with no letters would skip the loop and come out as 000000.
    if (letters.empty()) return {};

    std::vector<Branch> branches{Branch{}};
    for (size_t at = 0; at < letters.size();) {
        const Rule* rule = ruleAt(letters, at);
        const size_t next = at + rule->letters.size();
        // The start of the word takes precedence over a following vowel. The vowel test looks at
        // the letter after the whole group, not after its first letter.
        const std::string_view codes = at == 0 ? rule->atStart
                                       : next < letters.size() && isVowel(letters[next])
                                           ? rule->beforeVowel
                                           : rule->otherwise;
        const std::vector<std::string_view> options = alternatives(codes);
        // Readings that have become equal merge here, which keeps the number of branches down when
        // many groups have alternatives.
        std::set<Branch> grown;
        for (const Branch& branch : branches) {
            for (std::string_view code : options) {
                Branch b = branch;
                // After CHS inside a word, coded "54", a Z coded "4" adds nothing, since "54" ends
                // with it. The other way round the code is written in full: "66" after "6" adds
                // both digits.
                if (!code.empty() && !b.last.ends_with(code)) b.digits += code;
                // Set even when nothing was written. A vowel's empty code clears it, so in "Kagan"
                // the G can write a second 5 after the K's.
                b.last = code;
                // A code of two digits can overshoot, as when "43" follows five digits. Cutting at
                // once also lets branches that differ only beyond the sixth digit merge.
                if (b.digits.size() > kDigits) b.digits.resize(kDigits);
                grown.insert(std::move(b));
            }
        }
        branches.assign(grown.begin(), grown.end());
        at = next;
        // Further letters could only add digits that would be cut. All branches must be full, as a
        // shorter one still needs the rest of the word.
        if (std::all_of(branches.begin(), branches.end(),
                        [](const Branch& b) { return b.digits.size() >= kDigits; }))
            break;
    }

    std::vector<std::string> result;
    for (Branch& b : branches) {
        b.digits.resize(kDigits, '0');
        // Two branches may differ only in their last code, which no longer matters here, so the
        // same digits can turn up twice.
        if (std::find(result.begin(), result.end(), b.digits) == result.end())
            result.push_back(std::move(b.digits));
    }
    std::sort(result.begin(), result.end());
    return result;
}
