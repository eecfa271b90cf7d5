// Planted duplicates in a generated population: copies of people with the variants found when one
// person is entered twice from two sources (spellings, initials, missing dates, dates a year
// apart, a year for a full date, a place left out). Counts how many copies are found (recall)
// and how many of the pairs found are copies (precision).
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <set>

#include "Duplicates.h"
#include "GCFile.h"
#include "TestSupport.h"

namespace {

const char* const kMale[] = {
    "John",    "William", "James",  "George", "Thomas",    "Henry",  "Charles", "Robert", "Edward",
    "Richard", "Joseph",  "Samuel", "Arthur", "Frederick", "Albert", "Walter",  "Alfred", "Harold",
    "Ernest",  "Francis", "Peter",  "Daniel", "Isaac",     "Hugh",   "Owen",    "Lewis"};
const char* const kFemale[] = {
    "Mary",   "Elizabeth", "Sarah", "Ann",     "Margaret", "Jane",     "Emma",
    "Alice",  "Catherine", "Ellen", "Martha",  "Harriet",  "Florence", "Edith",
    "Ada",    "Louisa",    "Rose",  "Agnes",   "Grace",    "Lucy",     "Dorothy",
    "Hannah", "Esther",    "Ruth",  "Frances", "Violet"};
// The 20 beginnings and 14 endings make 280 surnames. Among 5000 people each is shared by about 18
// on average, which gives the search real chances to pair the wrong people.
const char* const kStart[] = {"Ash",   "Brad", "Cart", "Dun", "Fair", "Gold", "Hart",
                              "Kings", "Lang", "Mor",  "Nor", "Pem",  "Rad",  "Shel",
                              "Thorn", "Wal",  "Whit", "Bel", "Crom", "Hol"};
const char* const kEnd[] = {"ford", "ley",   "ton",   "wood",  "field", "by",   "well",
                            "man",  "stone", "ridge", "croft", "more",  "wick", "bury"};
const char* const kTown[] = {"Leeds",    "York",      "Hull",     "Bath",   "Derby",
                             "Ely",      "Wells",     "Ripon",    "Selby",  "Whitby",
                             "Otley",    "Skipton",   "Settle",   "Thirsk", "Malton",
                             "Beverley", "Pickering", "Richmond", "Bedale", "Masham"};
const char* const kMonth[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A year of 0 means that the event has no date, and its month and day are then not looked at. The
// year-only flags change just the written text, not the stored date.
struct Person {
    std::string given, surname, sex;
    int birthYear = 0, birthMonth = 0, birthDay = 0;  // 0: no birth
    int deathYear = 0, deathMonth = 0, deathDay = 0;
    bool yearOnlyBirth = false, yearOnlyDeath = false;
    std::string birthPlace, deathPlace;
};

// The month must be 1 to 12 unless only the year is written, as it indexes the month table.
std::string dateText(int y, int m, int d, bool yearOnly) {
    if (yearOnly) return std::to_string(y);
    return std::to_string(d) + " " + kMonth[m - 1] + " " + std::to_string(y);
}

std::string recordText(const std::string& label, const Person& p, const std::string& more) {
    std::string out = "0 " + label + " INDI\n1 NAME " + p.given + " /" + p.surname + "/\n";
    out += "1 SEX " + p.sex + "\n";
    // An event with a place but no year is still written, so a copy that loses its birth date
    // keeps its birth place.
    if (p.birthYear || !p.birthPlace.empty()) {
        out += "1 BIRT\n";
        if (p.birthYear)
            out +=
                "2 DATE " + dateText(p.birthYear, p.birthMonth, p.birthDay, p.yearOnlyBirth) + "\n";
        if (!p.birthPlace.empty()) out += "2 PLAC " + p.birthPlace + "\n";
    }
    if (p.deathYear || !p.deathPlace.empty()) {
        out += "1 DEAT\n";
        if (p.deathYear)
            out +=
                "2 DATE " + dateText(p.deathYear, p.deathMonth, p.deathDay, p.yearOnlyDeath) + "\n";
        if (!p.deathPlace.empty()) out += "2 PLAC " + p.deathPlace + "\n";
    }
    return out + more;
}

// A spelling that sounds the same: a vowel changed, a doubled letter, y for i.
std::string respelled(std::string word, std::mt19937& rng) {
    // The first letter is never touched. The first i or y after it is swapped for the other, so
    // Whitby becomes Whytby.
    for (size_t i = 1; i < word.size(); ++i) {
        if (word[i] == 'i') return word.replace(i, 1, "y");
        if (word[i] == 'y') return word.replace(i, 1, "i");
    }
    // The word needs at least two characters, or the modulus would be zero. An initial such as
    // "J." left by an earlier variant just meets that.
    const size_t at = 1 + rng() % (word.size() - 1);
    // Reached only when there is no i or y to swap. An e becomes a and the other vowels become e,
    // so James may turn into Jemes; a consonant is doubled, as in Huggh for Hugh.
    if (std::string_view("aeou").find(word[at]) != std::string_view::npos)
        return word.replace(at, 1, word[at] == 'e' ? "a" : "e");
    return word.insert(at, 1, word[at]);
}

struct Planted {
    std::string gedcom;
    std::set<std::pair<std::string, std::string>> copies;  // label pairs, in byte order
};

// Builds the base people, links some into families and then appends altered copies. Each random
// choice draws from one generator, so an added or removed draw changes everything after it. The
// generator's numbers are fixed by the C++ standard but the shuffle's method is not, so another
// library may pick other originals for the same seed.
Planted plant(int people, int duplicates, unsigned seed) {
    std::mt19937 rng(seed);
    // The list is taken by reference so that it stays an array. Passed as a pointer, sizeof would
    // no longer give the number of entries.
    const auto pick = [&](const auto& list) {
        return list[rng() % (sizeof(list) / sizeof(list[0]))];
    };
    std::vector<Person> base;
    for (int i = 0; i < people; ++i) {
        Person p;
        p.sex = rng() % 2 ? "M" : "F";
        p.given = p.sex == "M" ? pick(kMale) : pick(kFemale);
        if (rng() % 3 == 0)
            p.given += std::string(" ") + (p.sex == "M" ? pick(kMale) : pick(kFemale));
        p.surname = std::string(pick(kStart)) + pick(kEnd);
        p.birthYear = 1700 + static_cast<int>(rng() % 250);
        p.birthMonth = 1 + static_cast<int>(rng() % 12);
        // Days stop at 28 so that each one is valid in every month.
        p.birthDay = 1 + static_cast<int>(rng() % 28);
        p.birthPlace = std::string(pick(kTown)) + ", Yorkshire, England";
        if (rng() % 10 < 7) {
            // Death falls 1 to 90 years after birth, so no base person dies before being born.
            p.deathYear = p.birthYear + 1 + static_cast<int>(rng() % 90);
            p.deathMonth = 1 + static_cast<int>(rng() % 12);
            p.deathDay = 1 + static_cast<int>(rng() % 28);
            if (rng() % 2) p.deathPlace = std::string(pick(kTown)) + ", Yorkshire, England";
        }
        base.push_back(p);
    }
    Planted out;
    for (int i = 0; i < people; ++i)
        out.gedcom += recordText("@I" + std::to_string(i) + "@", base[i], "");
    // Couples, each with a child born after both: parents and spouses to compare.
    for (int f = 0; f + 2 < people / 3; f += 3) {
        const std::string fam = "@F" + std::to_string(f) + "@";
        out.gedcom += "0 " + fam + " FAM\n1 HUSB @I" + std::to_string(f) + "@\n1 WIFE @I" +
                      std::to_string(f + 1) + "@\n1 CHIL @I" + std::to_string(f + 2) + "@\n";
    }
    std::vector<int> order(static_cast<size_t>(people));
    for (int i = 0; i < people; ++i) order[static_cast<size_t>(i)] = i;
    // Taking the first entries of a shuffled list means that no one is copied twice. The number of
    // duplicates must not exceed the number of people, or the index below runs past the end.
    std::shuffle(order.begin(), order.end(), rng);
    for (int d = 0; d < duplicates; ++d) {
        const int of = order[static_cast<size_t>(d)];
        Person p = base[static_cast<size_t>(of)];
        // One or two variants.
        for (int n = 1 + static_cast<int>(rng() % 2); n > 0; --n) {
            // Both variants work on the same copy and may be the same kind. They can add up or
            // cancel out: Whitby becomes Whytby and then Whitby again. Removing the death of
            // someone who has none changes nothing, so a few copies equal their original.
            switch (rng() % 8) {
                case 0:
                    p.surname = respelled(p.surname, rng);
                    break;
                case 1:
                    p.given = respelled(p.given, rng);
                    break;
                case 2:
                    // Only the first given name is shortened: "John William" becomes "J. William",
                    // and "John" becomes "J." with nothing after it.
                    p.given =
                        p.given.substr(0, 1) + "." +
                        p.given.substr(p.given.find(' ') == std::string::npos ? p.given.size()
                                                                              : p.given.find(' '));
                    break;
                case 3:
                    p.birthYear = 0;
                    break;
                case 4:
                    p.deathYear = 0;
                    break;
                case 5:
                    // A year of 0 stands for no date, so it must not be shifted; it would become a
                    // real year of 1 or -1.
                    if (p.birthYear) p.birthYear += rng() % 2 ? 1 : -1;
                    break;
                case 6:
                    p.yearOnlyBirth = p.yearOnlyDeath = true;
                    break;
                case 7:
                    p.birthPlace.clear();
                    p.deathPlace.clear();
                    break;
            }
        }
        // Two shifts forward can carry the birth past the death: 1800 and 1801 become 1802 and
        // 1801. The death is then raised to 1802, so that the copy doesn't contradict itself.
        if (p.deathYear && p.birthYear > p.deathYear) p.deathYear = p.birthYear;
        const std::string copy = "@D" + std::to_string(d) + "@",
                          original = "@I" + std::to_string(of) + "@";
        out.gedcom += recordText(copy, p, "");
        // The labels are stored smaller first, to match the order in which the search reports a
        // pair.
        out.copies.insert(std::minmax(copy, original));
    }
    out.gedcom = "0 HEAD\n1 CHAR UTF-8\n" + out.gedcom + "0 TRLR\n";
    return out;
}

struct Measure {
    double recall, precision;
    size_t found;
};

// Runs the search at one threshold and compares its pairs with the planted ones. There must be at
// least one planted copy, since recall divides by their number.
Measure measure(const GCFile& store, const Planted& planted, DuplicateThreshold t) {
    DuplicateOptions options;
    options.threshold = t;
    const auto pairs = findDuplicates(store, options);
    size_t right = 0;
    // Each pair adds 1 if its labels were planted and 0 otherwise. The lookup needs both labels in
    // the stored order, so a reversed pair would count as wrong.
    for (const DuplicatePair& p : pairs)
        right += planted.copies.count({p.first.label, p.second.label});
    return {static_cast<double>(right) / static_cast<double>(planted.copies.size()),
            pairs.empty() ? 1.0 : static_cast<double>(right) / static_cast<double>(pairs.size()),
            pairs.size()};
}

TEST(PlantedDuplicates, RecallAndPrecisionAtMedium) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const Planted planted = plant(5000, 300, seed);
        auto store = testsupport::storeFromText(planted.gedcom);
        // All three thresholds are measured and printed for comparison, but only Medium has limits
        // to meet.
        for (auto t :
             {DuplicateThreshold::Low, DuplicateThreshold::Medium, DuplicateThreshold::High}) {
            const Measure m = measure(*store, planted, t);
            std::cout << "seed " << seed << " " << duplicateThresholdName(t) << ": " << m.found
                      << " pairs, recall " << m.recall << ", precision " << m.precision << "\n";
            if (t == DuplicateThreshold::Medium) {
                // With 300 copies planted, at least 270 have to be found. At that count no more
                // than 30 other pairs may be listed beside them.
                EXPECT_GE(m.recall, 0.9) << seed;
                EXPECT_GE(m.precision, 0.9) << seed;
            }
        }
    }
}

}  // namespace
