#pragma once
// Checking a store for likely mistakes: impossible or unlikely dates, broken links, loops in the
// ancestry. Qt-free; one call over a store returns every finding.

#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dates.h"
#include "GCField.h"

class GCFile;

// In the order findings of one record are listed.
enum class VerifyRule : unsigned char {
    BirthAfterDeath,
    BurialBeforeDeath,
    BaptismBeforeBirth,
    DeathAge,
    LivingAge,
    MotherAge,
    FatherAge,
    ParentBornAfterChild,
    MotherDeadAtBirth,
    FatherDeadLongBeforeBirth,
    MarriageBeforeBirth,
    MarriageAfterDeath,
    MarriageAge,
    SpouseAgeGap,
    ChildrenSpan,
    ChildrenGap,
    ChildrenCount,
    UnknownSex,
    HusbandNotMale,
    WifeNotFemale,
    OwnAncestor,
    OneWayLink,
    MissingRecord,
    DuplicateLink,
    UnreadableDate,
    Disconnected,
};
constexpr int kVerifyRuleCount = static_cast<int>(VerifyRule::Disconnected) + 1;

enum class VerifySeverity : unsigned char { Error, Warning };

// "birth-after-death", ...
std::string_view verifyRuleName(VerifyRule rule);
std::optional<VerifyRule> verifyRuleNamed(std::string_view name);
VerifySeverity verifyRuleSeverity(VerifyRule rule);
// "error" or "warning".
std::string_view verifySeverityName(VerifySeverity severity);

// The limits of the warnings, in years; a limit is allowed (a mother of exactly 55 is not
// reported, one of 56 is).
struct VerifyThresholds {
    int maxDeathAge = 110;
    int maxLivingAge = 110;  // unmarried, without death
    int minMotherAge = 13;
    int maxMotherAge = 55;
    int minFatherAge = 14;
    int maxFatherAge = 80;
    int minMarriageAge = 13;
    int maxSpouseAgeGap = 30;
    int maxChildrenSpan = 25;  // between the first and the last child's birth
    int maxChildrenGap = 8;    // between two children born one after the other
    int maxChildren = 20;      // per person, over all their families
    int approximateYears = 2;  // how far ABT, EST and CAL reach on either side
};

struct VerifyOptions {
    VerifyThresholds thresholds;
    std::bitset<kVerifyRuleCount> rules = std::bitset<kVerifyRuleCount>().set();
    // The day ages of the living are counted to; nothing: today.
    std::optional<CalendarDate> today;
    // Asked between the groups of checks with how many of them are done; false stops there and
    // returns the findings so far (a window's Cancel). Called on the thread that verifies.
    std::function<bool(int done, int total)> progress;
};

struct VerifyFinding {
    VerifyRule rule;
    // The records involved; the first is the one the finding is listed under.
    std::vector<FieldPtr> records;
    std::string message;
    VerifySeverity severity() const { return verifyRuleSeverity(rule); }
    // The first record's label ("@I1@").
    const std::string& label() const;
};

// Every finding, by the first record's label (byte order), then by the order of the rules, then
// in the order found. A date rule reports only what is wrong for every reading of the dates
// (see DateInterval.h); a DATE text that cannot be read is reported once and left out.
//
// The store is only read, never changed, so a snapshot can be verified on a worker thread. The
// store's list accessors settle pending removals on first use: a store that other threads read
// at the same time must have had individuals(), families(), sources() and otherRecords() called
// since its last change.
std::vector<VerifyFinding> verifyStore(const GCFile& store, const VerifyOptions& options = {});
