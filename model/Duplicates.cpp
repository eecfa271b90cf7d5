// The duplicate search: the facts of each person read once, the people grouped by surname code,
// each group compared pair by pair with the cheap refusals first. The scoring is in Duplicates.h.

#include "Duplicates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "DaitchMokotoff.h"
#include "DateInterval.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "NameSearch.h"

namespace {

struct Event {
    std::optional<DateInterval> when;  // the hull of the readable DATE lines
    std::string place;                 // the first PLAC, folded
};

struct Given {
    std::string word;
    const std::vector<std::string>* codes;
};

struct Person {
    const INDI* record = nullptr;
    char sex = '?';
    std::string surname;  // folded words, one blank between
    const std::vector<std::string>* surnameCodes = nullptr;
    std::vector<Given> given;
    uint32_t soundStart = 0;  // bit d: some code of the first given name begins with digit d
    Event birth, death;
    std::vector<int> parents;  // father, mother of each family it is a child of; -1 for none
    std::vector<int> spouses;
};

// Codes of words, shared: the same few thousand names recur throughout a file.
class CodeCache {
public:
    const std::vector<std::string>* of(const std::string& word) {
        auto [it, fresh] = codes_.try_emplace(word);
        if (fresh) it->second = daitchMokotoffCodes(word);
        return &it->second;
    }

private:
    std::unordered_map<std::string, std::vector<std::string>> codes_;
};

bool shareCode(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const std::string& x : a)
        if (std::binary_search(b.begin(), b.end(), x)) return true;
    return false;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

Event readEvent(const INDI& person, std::string_view tag) {
    Event e;
    for (const FieldPtr& line : person.subfields()) {
        if (line->fieldType() != tag) continue;
        for (const FieldPtr& sub : line->subfields()) {
            if (sub->fieldType() == "DATE") {
                if (auto iv = readDateInterval(sub->fieldValue()))
                    e.when = e.when ? e.when->hull(*iv) : *iv;
            } else if (sub->fieldType() == "PLAC" && e.place.empty()) {
                e.place = foldedText(sub->fieldValue());
            }
        }
    }
    return e;
}

char sexOf(const INDI& person) {
    auto v = person.valueOfSubfieldWithType("SEX");
    if (!v) return '?';
    std::string_view s = *v;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s == "M" || s == "F" || s == "X" ? s.front() : '?';
}

// The primary name: given words before the first slash, surname between the slashes; a GIVN
// (SURN) line stands in for a part the NAME value lacks.
void readName(const INDI& record, Person& p, CodeCache& codes) {
    FieldPtr name = record.subfieldWithType("NAME");
    if (!name) return;
    const std::string& v = name->fieldValue();
    const size_t slash = v.find('/');
    std::vector<std::string> given = searchWords(std::string_view(v).substr(0, slash));
    std::vector<std::string> surname;
    if (slash != std::string::npos) {
        const size_t end = v.find('/', slash + 1);
        surname = searchWords(std::string_view(v).substr(
            slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1));
    }
    if (given.empty())
        if (auto givn = name->valueOfSubfieldWithType("GIVN")) given = searchWords(*givn);
    if (surname.empty())
        if (auto surn = name->valueOfSubfieldWithType("SURN")) surname = searchWords(*surn);
    for (std::string& w : given) {
        const auto* c = codes.of(w);
        p.given.push_back({std::move(w), c});
    }
    if (!p.given.empty())
        for (const std::string& c : *p.given.front().codes) p.soundStart |= 1u << (c[0] - '0');
    p.surname = joined(surname);
    std::string letters;
    for (const std::string& w : surname) letters += w;
    p.surnameCodes = codes.of(letters);
}

struct LabelHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using LabelMap = std::unordered_map<std::string_view, int, LabelHash, std::equal_to<>>;

struct People {
    CodeCache codes;  // the people point into it
    std::vector<Person> people;
    LabelMap labels;
    std::vector<uint32_t> seen;  // for the ancestry walk
    uint32_t stamp = 0;
    std::vector<int> stack;
};

void readPeople(const GCFile& store, People& out) {
    CodeCache& codes = out.codes;
    const auto& indis = store.individuals();
    out.people.resize(indis.size());
    for (size_t i = 0; i < indis.size(); ++i) {
        const INDI& r = *indis[i];
        Person& p = out.people[i];
        p.record = &r;
        p.sex = sexOf(r);
        readName(r, p, codes);
        p.birth = readEvent(r, "BIRT");
        p.death = readEvent(r, "DEAT");
        out.labels.try_emplace(r.fieldValue(), static_cast<int>(i));
    }
    const auto person = [&](const FAM& f, std::string_view tag) {
        auto v = f.valueOfSubfieldWithType(tag);
        if (!v) return -1;
        auto it = out.labels.find(*v);
        return it == out.labels.end() ? -1 : it->second;
    };
    // Links from the families' side only: a one-way link is the verification's business, and
    // the families are what the lists and reports show.
    for (const FamPtr& f : store.families()) {
        const int husband = person(*f, "HUSB"), wife = person(*f, "WIFE");
        if (husband >= 0 && wife >= 0 && husband != wife) {
            out.people[static_cast<size_t>(husband)].spouses.push_back(wife);
            out.people[static_cast<size_t>(wife)].spouses.push_back(husband);
        }
        for (const std::string& child : f->valuesOfSubfieldsWithType("CHIL")) {
            auto it = out.labels.find(child);
            if (it == out.labels.end()) continue;
            auto& parents = out.people[static_cast<size_t>(it->second)].parents;
            parents.push_back(husband);
            parents.push_back(wife);
        }
    }
    out.seen.assign(out.people.size(), 0);
}

// Whether `ancestor` is reached from `from` by child-to-parent links. Loops in the links end
// the walk (each person is visited once).
bool isAncestor(People& ps, int ancestor, int from) {
    if (++ps.stamp == 0) {
        std::fill(ps.seen.begin(), ps.seen.end(), 0);
        ps.stamp = 1;
    }
    ps.stack.assign(1, from);
    while (!ps.stack.empty()) {
        const int p = ps.stack.back();
        ps.stack.pop_back();
        for (int parent : ps.people[static_cast<size_t>(p)].parents) {
            if (parent < 0 || ps.seen[static_cast<size_t>(parent)] == ps.stamp) continue;
            if (parent == ancestor) return true;
            ps.seen[static_cast<size_t>(parent)] = ps.stamp;
            ps.stack.push_back(parent);
        }
    }
    return false;
}

// What a part one of the two lacks counts: a little, so that a missing date neither confirms nor
// rules out, while names alone stay below the default threshold.
constexpr double kUnknown = 0.25;

double surnameScore(const Person& a, const Person& b) {
    if (a.surname.empty() || b.surname.empty()) return kUnknown;
    if (a.surname == b.surname) return 1;
    return shareCode(*a.surnameCodes, *b.surnameCodes) ? 0.8 : 0;
}

double wordScore(const Given& a, const Given& b) {
    if (a.word == b.word) return 1;
    const bool initial = (a.word.size() == 1 && b.word.front() == a.word.front()) ||
                         (b.word.size() == 1 && a.word.front() == b.word.front());
    if (initial) return 0.7;
    return shareCode(*a.codes, *b.codes) ? 0.7 : 0;
}

// Each word of the shorter list against its best match in the longer, in order.
double givenScore(const Person& a, const Person& b) {
    if (a.given.empty() || b.given.empty()) return kUnknown;
    const auto& shorter = a.given.size() <= b.given.size() ? a.given : b.given;
    const auto& longer = a.given.size() <= b.given.size() ? b.given : a.given;
    double sum = 0;
    size_t from = 0;
    for (const Given& w : shorter) {
        double best = 0;
        size_t at = from;
        for (size_t j = from; j < longer.size(); ++j)
            if (double s = wordScore(w, longer[j]); s > best) best = s, at = j;
        if (best > 0) from = at + 1;
        sum += best;
    }
    double score = sum / static_cast<double>(shorter.size());
    if (shorter.size() != longer.size()) score *= 0.9;
    return score;
}

bool nameAlike(const Person& a, const Person& b) {
    return !a.given.empty() && !b.given.empty() && surnameScore(a, b) >= 0.8 &&
           givenScore(a, b) >= 0.7;
}

// Days between two intervals, 0 when they overlap.
int64_t gapDays(const DateInterval& a, const DateInterval& b) {
    const int64_t lo = std::max<int64_t>(a.first, b.first);
    const int64_t hi = std::min<int64_t>(a.last, b.last);
    return lo <= hi ? 0 : lo - hi;
}

constexpr int64_t kYear = 366, kTwoYears = 731;

// Nothing: too far apart to be the same event.
std::optional<double> dateScore(const Event& a, const Event& b) {
    if (!a.when || !b.when) return kUnknown;
    const int64_t gap = gapDays(*a.when, *b.when);
    if (gap == 0) {
        if (*a.when == *b.when) return 1;
        // Overlapping: telling only while both are narrow ("1850" and "MAR 1850", not "BEF 1900").
        const auto narrow = [](const DateInterval& iv) {
            return !iv.openStart() && !iv.openEnd() && int64_t(iv.last) - iv.first <= kTwoYears;
        };
        return narrow(*a.when) && narrow(*b.when) ? 0.8 : kUnknown;
    }
    if (gap <= kYear) return 0.5;
    if (gap <= kTwoYears) return 0.3;
    return std::nullopt;
}

double placeScore(const Event& a, const Event& b) {
    if (a.place.empty() || b.place.empty()) return kUnknown;
    if (a.place == b.place) return 1;
    const auto first = [](const std::string& s) {
        return std::string_view(s).substr(0, s.find(','));
    };
    return first(a.place) == first(b.place) ? 0.7 : 0.2;
}

double parentsScore(const People& ps, const Person& a, const Person& b) {
    // The father and mother of the first family each is a child of.
    int both = 0, alike = 0;
    for (size_t i = 0; i < 2 && i < a.parents.size() && i < b.parents.size(); ++i) {
        const int pa = a.parents[i], pb = b.parents[i];
        if (pa < 0 || pb < 0) continue;
        ++both;
        alike += pa == pb ||
                 nameAlike(ps.people[static_cast<size_t>(pa)], ps.people[static_cast<size_t>(pb)]);
    }
    return both ? static_cast<double>(alike) / both : kUnknown;
}

double spousesScore(const People& ps, const Person& a, const Person& b) {
    if (a.spouses.empty() || b.spouses.empty()) return kUnknown;
    for (int x : a.spouses)
        for (int y : b.spouses)
            if (x == y ||
                nameAlike(ps.people[static_cast<size_t>(x)], ps.people[static_cast<size_t>(y)]))
                return 1;
    return 0;
}

// The refusals that read nothing but the two people's own facts.
bool contradict(const Person& a, const Person& b) {
    if (a.sex != '?' && b.sex != '?' && a.sex != b.sex) return true;
    const auto bornAfterDeath = [](const Person& x, const Person& y) {
        return x.birth.when && y.death.when && !x.birth.when->openStart() &&
               !y.death.when->openEnd() && x.birth.when->first > y.death.when->last;
    };
    return bornAfterDeath(a, b) || bornAfterDeath(b, a);
}

// In hundredths; nothing for a pair that can never be one person.
std::optional<int> score(People& ps, int ia, int ib) {
    if (ia == ib) return std::nullopt;
    const Person& a = ps.people[static_cast<size_t>(ia)];
    const Person& b = ps.people[static_cast<size_t>(ib)];
    if (contradict(a, b)) return std::nullopt;
    const auto birth = dateScore(a.birth, b.birth);
    const auto death = dateScore(a.death, b.death);
    if (!birth || !death) return std::nullopt;
    const double s = 0.25 * surnameScore(a, b) + 0.30 * givenScore(a, b) + 0.15 * *birth +
                     0.10 * *death + 0.05 * placeScore(a.birth, b.birth) +
                     0.05 * placeScore(a.death, b.death) + 0.05 * parentsScore(ps, a, b) +
                     0.05 * spousesScore(ps, a, b);
    return static_cast<int>(s * 100 + 0.5);
}

// The refusals by the links, asked only of pairs that scored high enough.
bool related(People& ps, int a, int b) {
    const auto& spouses = ps.people[static_cast<size_t>(a)].spouses;
    if (std::find(spouses.begin(), spouses.end(), b) != spouses.end()) return true;
    return isAncestor(ps, a, b) || isAncestor(ps, b, a);
}

DuplicatePerson shown(const Person& p) {
    return {p.record->fieldValue(), p.record->fullName(), p.record->lifespan()};
}

}  // namespace

std::string_view duplicateThresholdName(DuplicateThreshold threshold) {
    switch (threshold) {
        case DuplicateThreshold::Low:
            return "low";
        case DuplicateThreshold::Medium:
            return "medium";
        case DuplicateThreshold::High:
            return "high";
    }
    return "medium";
}

std::optional<DuplicateThreshold> duplicateThresholdNamed(std::string_view name) {
    for (auto t : {DuplicateThreshold::Low, DuplicateThreshold::Medium, DuplicateThreshold::High})
        if (duplicateThresholdName(t) == name) return t;
    return std::nullopt;
}

int duplicateCutoff(DuplicateThreshold threshold) {
    switch (threshold) {
        case DuplicateThreshold::Low:
            return 55;
        case DuplicateThreshold::Medium:
            return 70;
        case DuplicateThreshold::High:
            return 85;
    }
    return 70;
}

std::string_view duplicateScoringHelp() {
    return "Pairs are scored 0 to 1 as a weighted sum; a part one of the two lacks counts a "
           "quarter.\n"
           "  surname       0.25  same 1, same Daitch-Mokotoff code 0.8\n"
           "  given names   0.30  word by word: same 1, an initial or same code 0.7;\n"
           "                      a word only one has: x0.9\n"
           "  birth date    0.15  same 1, overlapping 0.8 (0.25 if either spans over 2 years),\n"
           "                      1 year apart 0.5, 2 years 0.3\n"
           "  death date    0.10  as the birth date\n"
           "  birth place   0.05  same 1, same first part 0.7, other 0.2\n"
           "  death place   0.05  as the birth place\n"
           "  parents       0.05  share of the parents with alike names\n"
           "  spouses       0.05  a spouse with an alike name 1, else 0\n"
           "Never a pair: different sexes, births or deaths more than 2 years apart, one born\n"
           "after the other died, one an ancestor of the other, spouses of each other.\n"
           "Thresholds: high 0.85, medium 0.70 (the default), low 0.55.\n";
}

std::optional<int> duplicateScore(const GCFile& store, std::string_view label1,
                                  std::string_view label2) {
    People ps;
    readPeople(store, ps);
    auto a = ps.labels.find(label1), b = ps.labels.find(label2);
    if (a == ps.labels.end() || b == ps.labels.end()) return std::nullopt;
    if (related(ps, a->second, b->second)) return std::nullopt;
    return score(ps, a->second, b->second);
}

std::vector<DuplicatePair> findDuplicates(const GCFile& store, const DuplicateOptions& options) {
    People ps;
    readPeople(store, ps);
    const int cutoff = duplicateCutoff(options.threshold);

    // Surname code -> people, each person once per code of its surname. A surname without a
    // code (no Latin letter) groups by its words, and a person without a surname by the first
    // given name: one group of them all would be compared pair by pair. Nobody without a name is
    // compared.
    std::unordered_map<std::string, std::vector<int>> groups;
    for (size_t i = 0; i < ps.people.size(); ++i) {
        // A second record with a label is not compared: the label names the first.
        if (ps.labels.at(ps.people[i].record->fieldValue()) != static_cast<int>(i)) continue;
        const Person& p = ps.people[i];
        const int index = static_cast<int>(i);
        if (p.surnameCodes && !p.surnameCodes->empty())
            for (const std::string& c : *p.surnameCodes) groups["c" + c].push_back(index);
        else if (!p.surname.empty())
            groups["s" + p.surname].push_back(index);
        else if (!p.given.empty())
            groups["g" + p.given.front().word].push_back(index);
    }
    std::vector<const std::vector<int>*> ordered;
    for (auto& [code, members] : groups) ordered.push_back(&members);

    std::unordered_set<uint64_t> found;
    std::vector<DuplicatePair> pairs;
    const int total = static_cast<int>(ordered.size());
    bool stopped = false;
    for (int g = 0; g < total && !stopped; ++g) {
        if (options.progress && (g % 64) == 0 && !options.progress(g, total)) {
            stopped = true;
            break;
        }
        const std::vector<int>& members = *ordered[static_cast<size_t>(g)];
        for (size_t x = 0; x < members.size(); ++x) {
            const Person& a = ps.people[static_cast<size_t>(members[x])];
            for (size_t y = x + 1; y < members.size(); ++y) {
                const Person& b = ps.people[static_cast<size_t>(members[y])];
                if (a.soundStart && b.soundStart && !(a.soundStart & b.soundStart)) continue;
                const auto s = score(ps, members[x], members[y]);
                if (!s || *s < cutoff) continue;
                const int lo = std::min(members[x], members[y]);
                const int hi = std::max(members[x], members[y]);
                if (!found.insert(static_cast<uint64_t>(lo) << 32 | static_cast<uint32_t>(hi))
                         .second)
                    continue;
                if (related(ps, lo, hi)) continue;
                DuplicatePair pair{shown(a), shown(b), *s};
                if (pair.second.label < pair.first.label) std::swap(pair.first, pair.second);
                pairs.push_back(std::move(pair));
            }
        }
    }
    if (options.progress && !stopped) options.progress(total, total);
    std::sort(pairs.begin(), pairs.end(), [](const DuplicatePair& a, const DuplicatePair& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.first.label != b.first.label) return a.first.label < b.first.label;
        return a.second.label < b.second.label;
    });
    return pairs;
}
