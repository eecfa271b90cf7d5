/*
 * Turns the people into plain values and then into three sorted lists of positions. Positions stay
 * valid just as long as the caller keeps the same vector of people, in the same order, beside the
 * snapshot.
 */
#include "chooserLists.h"

#include <algorithm>

#include "TextCase.h"

ChooserSnapshot takeChooserSnapshot(const std::vector<IndiPtr>& people) {
    ChooserSnapshot snapshot;
    snapshot.people.reserve(people.size());
    for (const IndiPtr& indi : people) {
        const std::string sex = indi->sex();
        snapshot.people.push_back({indi->lastName(), indi->firstName(), indi->birthOrderKey(),
                                   sex == "M"   ? 'M'
                                   : sex == "F" ? 'F'
                                                : char(0)});
    }
    return snapshot;
}

ChooserLists buildChooserLists(const ChooserSnapshot& snapshot) {
    const auto& people = snapshot.people;
    ChooserLists lists;
    lists.lowerSurnames.reserve(people.size());
    for (const CandidateValues& p : people)
        lists.lowerSurnames.push_back(lowerCaseText(p.lastName));

    // compareLastName: surname, then given name, then birth.
    std::vector<std::uint32_t> all(people.size());
    // Positions are sorted, not people: for Smith, Jones, Smith with equal given names and births,
    // `all` ends as 1, 0, 2, the two Smiths in snapshot order.
    for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    std::stable_sort(all.begin(), all.end(), [&](std::uint32_t a, std::uint32_t b) {
        const CandidateValues& x = people[a];
        const CandidateValues& y = people[b];
        if (int c = compareText(x.lastName, y.lastName)) return c < 0;
        if (int c = compareText(x.firstName, y.firstName)) return c < 0;
        return x.birth.compare(y.birth) < 0;
    });

    // Filtering a stably sorted list keeps it sorted: one sort serves all three.
    auto& husbands = lists.orders[static_cast<std::size_t>(ChooserKind::Husband)];
    auto& wives = lists.orders[static_cast<std::size_t>(ChooserKind::Wife)];
    for (std::uint32_t i : all) {
        // Someone whose sex is 0 lands in neither list and can be chosen only as a child.
        if (people[i].sex == 'M') husbands.push_back(i);
        if (people[i].sex == 'F') wives.push_back(i);
    }
    // Moved last, because the loop above still reads `all`.
    lists.orders[static_cast<std::size_t>(ChooserKind::Child)] = std::move(all);
    return lists;
}
