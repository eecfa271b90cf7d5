#pragma once
// The candidate lists of the family panel's three choosers, built off the main thread.
//
//   main thread: the store's people --takeChooserSnapshot--> ChooserSnapshot (plain values)
//   worker:      ChooserSnapshot --buildChooserLists--> ChooserLists (orders of positions)
//   main thread: ChooserLists + the same people --> the chooser tables
//
// The worker sees the snapshot alone: no store, no field, no widget. Labels need not be unique,
// so the worker answers positions in the snapshot and the main thread, which keeps the people,
// maps them back.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "INDI.h"

enum class ChooserKind : std::uint8_t { Child, Husband, Wife };

// What the worker needs of one person: the keys of compareLastName and the sex.
struct CandidateValues {
    std::string lastName;
    std::string firstName;
    DateOrderKey birth;
    char sex = 0;  // 'M' or 'F' when the SEX value is exactly that, else 0
};

struct ChooserSnapshot {
    std::vector<CandidateValues> people;
};

struct ChooserLists {
    // Each chooser's candidates as positions in the snapshot, in compareLastName order.
    std::array<std::vector<std::uint32_t>, 3> orders;
    // Lower-cased surnames by position, for the chooser's filter.
    std::vector<std::string> lowerSurnames;

    const std::vector<std::uint32_t>& order(ChooserKind kind) const {
        return orders[static_cast<std::size_t>(kind)];
    }
};

// Main thread: reads each person once.
ChooserSnapshot takeChooserSnapshot(const std::vector<IndiPtr>& people);
// Any thread: filters by sex and sorts stably, as compareLastName orders the people.
ChooserLists buildChooserLists(const ChooserSnapshot& snapshot);
