#pragma once
// Finding people entered twice: pairs of individuals scored by how alike they are. Qt-free; one
// call over a store returns every pair at or above a threshold.
//
// The score is a weighted sum, 0 to 1. A part that one of the two lacks counts a quarter of its
// weight: a missing date neither confirms nor rules out, but names alone stay below medium.
//
//   part                weight  full                  partly                        none
//   surname              0.25   same folded words     same Daitch-Mokotoff code 0.8 -
//   given names          0.30   same words            word by word: exact 1, an     no word alike
//                                                     initial 0.7, same code 0.7;
//                                                     a word only one has: x0.9
//   birth date           0.15   same interval         overlapping 0.8 (0.25 when    -
//                                                     either spans over 2 years);
//                                                     apart by at most 1 year 0.5,
//                                                     2 years 0.3
//   death date           0.10   as birth
//   birth place          0.05   same folded text      same first part 0.7           other 0.2
//   death place          0.05   as birth place
//   parents' names       0.05   each parent alike     share of the parents alike    none alike
//   spouses' names       0.05   a spouse alike        -                             none alike
//
// Never a pair: different recorded sexes (M, F, X); births or deaths more than 2 years apart;
// one's birth after the other's death; one an ancestor of the other; spouses of each other.
// Only people who share a surname code are compared (a surname of no Latin letter: the same
// surname; no surname: the same first given name; no name at all: nobody), and within it only
// those whose first given names begin alike in sound, so that large files take seconds.
//
//   threshold  pairs scoring at least
//   high       0.85
//   medium     0.70
//   low        0.55

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GCFile;

enum class DuplicateThreshold : unsigned char { Low, Medium, High };

// "low", "medium", "high".
std::string_view duplicateThresholdName(DuplicateThreshold threshold);
std::optional<DuplicateThreshold> duplicateThresholdNamed(std::string_view name);
// The least score shown at a threshold, in hundredths.
int duplicateCutoff(DuplicateThreshold threshold);
// The table above, as kinloom-cli prints it.
std::string_view duplicateScoringHelp();

struct DuplicateOptions {
    DuplicateThreshold threshold = DuplicateThreshold::Medium;
    // Asked now and then with how much is done; false stops there and returns the pairs so far
    // (a window's Cancel). Called on the thread that searches.
    std::function<bool(int done, int total)> progress;
};

struct DuplicatePerson {
    std::string label;     // "@I1@"
    std::string name;      // "John Smith", "" without a NAME line
    std::string lifespan;  // "(1850-1920)"
};

struct DuplicatePair {
    DuplicatePerson first, second;  // first.label < second.label in byte order
    int score = 0;                  // hundredths
};

// Every pair scoring at least the threshold's cut-off, best first, ties by the first label,
// then the second. A person whose label is used twice is compared as the first record with it.
//
// The store is only read, never changed, so a snapshot can be searched on a worker thread (see
// verifyStore for the list accessors to call first).
std::vector<DuplicatePair> findDuplicates(const GCFile& store,
                                          const DuplicateOptions& options = {});

// The score of two people of a store, in hundredths; nothing when they can never pair or a
// label names nobody.
std::optional<int> duplicateScore(const GCFile& store, std::string_view label1,
                                  std::string_view label2);
