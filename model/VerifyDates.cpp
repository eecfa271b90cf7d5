// The date rules: a person's own events, and what a family's dates say about its members.
// Each rule holds only where it holds for every day the dates allow (see DateInterval.h).

#include <algorithm>

#include "VerifyContext.h"

namespace verifying {
namespace {

// Every day of a is before every day of b.
bool before(const DateInterval& a, const DateInterval& b) {
    // Overlapping intervals are never "before": the whole of 1850 is not before June 1850, as its
    // last day comes later. Sharing a single day is not enough either. An open side has no bound
    // that could prove the order, so the answer is then false.
    return !a.openEnd() && !b.openStart() && a.last < b.first;
}

// The fewest (most) whole years from a day of `from` to a day of `to`; nothing when unbounded.
std::optional<int> leastYears(const DateInterval& from, const DateInterval& to) {
    // Counts from the latest start to the earliest end. With from covering 1850 and to covering
    // 1965, that is 31 December 1850 to 1 January 1965, or 114 full years; mostYears gets 115 from
    // the outer days. The least can prove that a maximum is exceeded, the most that a minimum is
    // missed. Swapping them would report ages that are merely possible.
    if (from.openEnd() || to.openStart()) return std::nullopt;
    return fullYearsBetween(from.last, to.first);
}
std::optional<int> mostYears(const DateInterval& from, const DateInterval& to) {
    if (from.openStart() || to.openEnd()) return std::nullopt;
    return fullYearsBetween(from.first, to.last);
}

std::string years(int n) {
    return std::to_string(n) + (n == 1 ? " year" : " years");
}

void checkPerson(Context& c, int index) {
    const Person& p = c.people[static_cast<size_t>(index)];
    const FieldPtr record = c.personRecord(index);
    auto born = [&] { return "born " + Context::dateText(p.birth); };
    if (p.birth.known() && p.death.known()) {
        if (before(p.death.when, p.birth.when)) {
            // The rule is tested inside the branch, so that dates in the wrong order never reach
            // the age check below, even with this rule switched off.
            if (c.on(VerifyRule::BirthAfterDeath))
                c.report(VerifyRule::BirthAfterDeath, {record},
                         c.who(index) + " was " + born() + ", after their death " +
                             Context::dateText(p.death));
        } else if (auto age = leastYears(p.birth.when, p.death.when);
                   age && *age > c.limits.maxDeathAge && c.on(VerifyRule::DeathAge)) {
            // Born in 1850 and died in 1965 gives at least 114 and is reported under the default
            // limit of 110; an age of exactly 110 is not.
            c.report(VerifyRule::DeathAge, {record},
                     c.who(index) + " died aged at least " + std::to_string(*age) + " (" + born() +
                         ", died " + Context::dateText(p.death) + ")");
        }
    }
    // Burial and death on the same day pass, and so does a burial dated by the year alone when the
    // death falls in that year.
    if (p.burial.known() && p.death.known() && before(p.burial.when, p.death.when) &&
        c.on(VerifyRule::BurialBeforeDeath))
        c.report(VerifyRule::BurialBeforeDeath, {record},
                 c.who(index) + " was buried " + Context::dateText(p.burial) +
                     ", before their death " + Context::dateText(p.death));
    // BAPM and CHR lines share one interval, so the rule stays silent as soon as one of them could
    // lie on or after the birth. With a birth in 1850, dates of 1849 and 1851 together report
    // nothing.
    if (p.baptism.known() && p.birth.known() && before(p.baptism.when, p.birth.when) &&
        c.on(VerifyRule::BaptismBeforeBirth))
        c.report(VerifyRule::BaptismBeforeBirth, {record},
                 c.who(index) + " was baptised " + Context::dateText(p.baptism) +
                     ", before their birth " + Context::dateText(p.birth));
    // An undated DEAT, BURI or CREM line is enough to leave the person out, and so is being a
    // partner in a family, whichever record says so.
    if (p.birth.known() && !p.deceased && !p.spouse && c.on(VerifyRule::LivingAge)) {
        // Today as an interval of one day, so that leastYears serves here too. A birth with an
        // open end gives no age and no finding.
        const DateInterval today{c.today, c.today};
        if (auto age = leastYears(p.birth.when, today); age && *age > c.limits.maxLivingAge)
            c.report(VerifyRule::LivingAge, {record},
                     c.who(index) + ", " + born() +
                         ", has no death and no partner recorded and would be at least " +
                         std::to_string(*age) + " today");
    }
}

// A parent's age at a child's birth, the parent's birth after the child's, and the child's birth
// after the parent's death.
void checkParent(Context& c, int family, int child, int parent, bool mother) {
    // The child's birth must be known; checkFamilies sees to that. The parent's dates are tested
    // here.
    const Person& kid = c.people[static_cast<size_t>(child)];
    const Person& p = c.people[static_cast<size_t>(parent)];
    const std::string role = mother ? "mother" : "father";
    // The child comes first, so these findings are listed under the child's label. The list is
    // built only when something is reported.
    auto records = [&] {
        return std::vector<FieldPtr>{c.personRecord(child), c.personRecord(parent),
                                     c.familyRecord(family)};
    };
    auto kidBorn = [&] { return c.who(child) + ", born " + Context::dateText(kid.birth); };
    if (p.birth.known()) {
        if (before(kid.birth.when, p.birth.when)) {
            if (c.on(VerifyRule::ParentBornAfterChild))
                c.report(VerifyRule::ParentBornAfterChild, records(),
                         kidBorn() + ", was born before their " + role + " " + c.who(parent) +
                             ", born " + Context::dateText(p.birth));
        } else {
            // A parent born after the child gets the finding above and no age on top of it.
            const VerifyRule rule = mother ? VerifyRule::MotherAge : VerifyRule::FatherAge;
            const int low = mother ? c.limits.minMotherAge : c.limits.minFatherAge;
            const int high = mother ? c.limits.maxMotherAge : c.limits.maxFatherAge;
            std::string age;
            // At most one of the two tests holds while the lower limit is not above the upper one.
            // For a mother born in 1850, a child of 1862 gives at most 12, below 13. A child of
            // 1906 gives at least 55, which is allowed, and one of 1907 gives 56, which is
            // reported.
            if (auto most = mostYears(p.birth.when, kid.birth.when); most && *most < low)
                age = "at most " + std::to_string(*most);
            if (auto least = leastYears(p.birth.when, kid.birth.when); least && *least > high)
                age = "at least " + std::to_string(*least);
            if (!age.empty() && c.on(rule))
                c.report(rule, records(),
                         "the " + role + " " + c.who(parent) + ", born " +
                             Context::dateText(p.birth) + ", was aged " + age +
                             " at the birth of " + kidBorn());
        }
    }
    // The rules from here on need no birth date of the parent, so they also run when it is
    // unknown.
    if (!p.death.known()) return;
    // A mother who died on the day of the birth is not reported, since the comparison is strict.
    if (mother && before(p.death.when, kid.birth.when) && c.on(VerifyRule::MotherDeadAtBirth))
        c.report(VerifyRule::MotherDeadAtBirth, records(),
                 kidBorn() + ", was born after the death of their mother " + c.who(parent) +
                     ", died " + Context::dateText(p.death));
    // A child may be born after its father's death, hence the ten months. After a death on 5 March
    // 1900, a birth on 5 January 1901 passes and one on the 6th is reported. The open sides are
    // tested by hand because before() does not cover the shifted day.
    if (!mother && !p.death.when.openEnd() && !kid.birth.when.openStart() &&
        kid.birth.when.first > addMonths(p.death.when.last, 10) &&
        c.on(VerifyRule::FatherDeadLongBeforeBirth))
        c.report(VerifyRule::FatherDeadLongBeforeBirth, records(),
                 kidBorn() + ", was born more than 10 months after the death of their father " +
                     c.who(parent) + ", died " + Context::dateText(p.death));
}

void checkMarriage(Context& c, int index) {
    const Family& f = c.families[static_cast<size_t>(index)];
    // Either partner may be missing (-1), and each is checked alone, so one marriage can give
    // findings for both. The caller makes sure that the marriage has a date.
    for (int spouse : {f.husband, f.wife}) {
        if (spouse < 0) continue;
        const Person& p = c.people[static_cast<size_t>(spouse)];
        auto records = [&] {
            // The family comes first, so the finding is listed under the family's label, not the
            // partner's.
            return std::vector<FieldPtr>{c.familyRecord(index), c.personRecord(spouse)};
        };
        auto married = [&] {
            return "the marriage " + Context::dateText(f.marriage) + " of " + c.family(index);
        };
        if (p.birth.known()) {
            if (before(f.marriage.when, p.birth.when)) {
                if (c.on(VerifyRule::MarriageBeforeBirth))
                    c.report(VerifyRule::MarriageBeforeBirth, records(),
                             married() + " is before the birth of " + c.who(spouse) + ", " +
                                 Context::dateText(p.birth));
            } else if (auto most = mostYears(p.birth.when, f.marriage.when);
                       most && *most < c.limits.minMarriageAge && c.on(VerifyRule::MarriageAge)) {
                // The most years are used, so even the oldest possible age is too low. Born in
                // 1880 and married in 1892 gives at most 12 and is reported with the default of
                // 13; married in 1893 gives 13 and passes.
                c.report(VerifyRule::MarriageAge, records(),
                         c.who(spouse) + ", born " + Context::dateText(p.birth) +
                             ", was aged at most " + std::to_string(*most) + " at " + married());
            }
        }
        // Stands apart from the birth rules, so a partner without a birth date is still checked.
        // Several MARR dates form one interval, and all of it has to lie after the death.
        if (p.death.known() && before(p.death.when, f.marriage.when) &&
            c.on(VerifyRule::MarriageAfterDeath))
            c.report(VerifyRule::MarriageAfterDeath, records(),
                     married() + " is after the death of " + c.who(spouse) + ", " +
                         Context::dateText(p.death));
    }
}

void checkSpouseAges(Context& c, int index) {
    const Family& f = c.families[static_cast<size_t>(index)];
    if (f.husband < 0 || f.wife < 0) return;
    const Person& h = c.people[static_cast<size_t>(f.husband)];
    const Person& w = c.people[static_cast<size_t>(f.wife)];
    if (!h.birth.known() || !w.birth.known()) return;
    std::optional<int> gap;
    // At most one of the two orders can hold. When the births overlap neither does, and the gap
    // stays empty. Births in 1820 and 1851 differ by at least 30 years, which the default allows;
    // 1820 and 1852 give 31.
    if (before(h.birth.when, w.birth.when)) gap = leastYears(h.birth.when, w.birth.when);
    if (before(w.birth.when, h.birth.when)) gap = leastYears(w.birth.when, h.birth.when);
    if (gap && *gap > c.limits.maxSpouseAgeGap)
        c.report(VerifyRule::SpouseAgeGap,
                 {c.familyRecord(index), c.personRecord(f.husband), c.personRecord(f.wife)},
                 "the ages of " + c.who(f.husband) + ", born " + Context::dateText(h.birth) +
                     ", and " + c.who(f.wife) + ", born " + Context::dateText(w.birth) +
                     ", differ by at least " + years(*gap));
}

void checkChildren(Context& c, int index) {
    const Family& f = c.families[static_cast<size_t>(index)];
    std::vector<int> dated;
    for (int child : f.children)
        if (c.people[static_cast<size_t>(child)].birth.known()) dated.push_back(child);
    // Span and gap both compare two births, so fewer than two dated children leave nothing to do.
    if (dated.size() < 2) return;
    auto birth = [&](int child) -> const Event& {
        return c.people[static_cast<size_t>(child)].birth;
    };
    auto born = [&](int child) {
        return c.who(child) + ", born " + Context::dateText(birth(child));
    };
    auto records = [&](int a, int b) {
        return std::vector<FieldPtr>{c.familyRecord(index), c.personRecord(a), c.personRecord(b)};
    };
    if (c.on(VerifyRule::ChildrenSpan)) {
        // The latest first day against the earliest last day: the least span of any reading.
        const int latest = *std::max_element(dated.begin(), dated.end(), [&](int a, int b) {
            return birth(a).when.first < birth(b).when.first;
        });
        const int earliest = *std::min_element(dated.begin(), dated.end(), [&](int a, int b) {
            return birth(a).when.last < birth(b).when.last;
        });
        // Both searches can pick the same child: beside one dated 1840 to 1860, a child of 1850
        // has the latest first day and also the earliest last day. No span is certain then. The
        // test with before() also keeps open sides out of the subtraction.
        if (latest != earliest && before(birth(earliest).when, birth(latest).when)) {
            const int span = fullYearsBetween(birth(earliest).when.last, birth(latest).when.first);
            if (span > c.limits.maxChildrenSpan)
                c.report(VerifyRule::ChildrenSpan, records(earliest, latest),
                         "the births of the children of " + c.family(index) + " span at least " +
                             years(span) + ", from " + born(earliest) + ", to " + born(latest));
        }
    }
    if (c.on(VerifyRule::ChildrenGap)) {
        // A gap every reading has: all the children born before it end before all those after it
        // begin.
        std::stable_sort(dated.begin(), dated.end(),
                         [&](int a, int b) { return birth(a).when.first < birth(b).when.first; });
        // The child whose possible birth days reach furthest among those passed so far, which need
        // not be the previous one. With children dated 1840 to 1870, 1850 and 1880, the gap is
        // counted from the end of 1870 and gives 9 years. Counting from the child of 1850 would
        // claim 29.
        int reach = dated.front();
        for (size_t i = 1; i < dated.size(); ++i) {
            const int next = dated[i];
            if (before(birth(reach).when, birth(next).when)) {
                const int gap = fullYearsBetween(birth(reach).when.last, birth(next).when.first);
                if (gap > c.limits.maxChildrenGap)
                    c.report(VerifyRule::ChildrenGap, records(reach, next),
                             "at least " + years(gap) + " pass between the births of " +
                                 born(reach) + ", and " + born(next) + ", children of " +
                                 c.family(index));
            }
            // Must follow the comparison, or the child would be measured against itself. On a tie
            // the earlier child stays.
            if (birth(next).when.last > birth(reach).when.last) reach = next;
        }
    }
}

void checkChildrenCounts(Context& c) {
    std::vector<size_t> counts(c.people.size());
    for (const Family& f : c.families)
        for (int partner : {f.husband, f.wife})
            if (partner >= 0) counts[static_cast<size_t>(partner)] += f.children.size();
    for (size_t i = 0; i < counts.size(); ++i) {
        // The sum counts a child once for each family naming it, so it is never below the true
        // number. It cheaply rules out most people before the search through all families, which
        // would be slow if done for everyone.
        if (counts[i] <= static_cast<size_t>(c.limits.maxChildren)) continue;
        // A child named in two of the person's families counts once.
        std::vector<int> kids;
        for (const Family& f : c.families)
            if (f.husband == static_cast<int>(i) || f.wife == static_cast<int>(i))
                kids.insert(kids.end(), f.children.begin(), f.children.end());
        std::sort(kids.begin(), kids.end());
        // The sort above puts equal children side by side, as unique requires. Two families of 12
        // children with 6 in common add up to 24, over the default limit of 20, but 18 remain here
        // and nothing is reported.
        const size_t n = static_cast<size_t>(std::unique(kids.begin(), kids.end()) - kids.begin());
        if (n > static_cast<size_t>(c.limits.maxChildren))
            c.report(VerifyRule::ChildrenCount, {c.personRecord(static_cast<int>(i))},
                     c.who(static_cast<int>(i)) + " has " + std::to_string(n) + " children");
    }
}

}  // namespace

void checkDates(Context& c) {
    for (size_t i = 0; i < c.people.size(); ++i) checkPerson(c, static_cast<int>(i));
}

void checkFamilies(Context& c) {
    for (size_t i = 0; i < c.families.size(); ++i) {
        const int index = static_cast<int>(i);
        const Family& f = c.families[i];
        for (int child : f.children) {
            // Both parent rules compare against the child's birth, so without one there is nothing
            // to check.
            if (!c.people[static_cast<size_t>(child)].birth.known()) continue;
            if (f.wife >= 0) checkParent(c, index, child, f.wife, true);
            if (f.husband >= 0) checkParent(c, index, child, f.husband, false);
        }
        if (f.marriage.known()) checkMarriage(c, index);
        if (c.on(VerifyRule::SpouseAgeGap)) checkSpouseAges(c, index);
        checkChildren(c, index);
    }
    // Runs once after the loop, because a person's children are added up over several families.
    if (c.on(VerifyRule::ChildrenCount)) checkChildrenCounts(c);
}

}  // namespace verifying
