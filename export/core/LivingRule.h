#pragma once
// Who may still be alive, for keeping their details off a published site. Anyone is taken as
// possibly living unless the file proves otherwise: a death, burial or cremation line, or a date
// old enough on the person or a close relative. An unreadable date proves nothing, nor does a
// year of one or two digits.

#include "Dates.h"

class GCFile;
class INDI;

struct LivingLimits {
    int ownEvent = 110;  // any event of the person, years before today
    int marriage = 100;  // a marriage of a family the person is a spouse in
    int spouseBirth = 130;
    int childBirth = 90;
    int parentBirth = 150;
};

// Years are counted by calendar year: born in 1895 is "more than 110 years ago" in 2006.
bool isPossiblyLiving(const INDI& person, const GCFile& store, const CalendarDate& today,
                      const LivingLimits& limits = {});
