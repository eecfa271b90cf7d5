// The plain-text lineage reports and summaries of an individual.
//
// Both reports walk the lineage with an explicit stack, so any depth of generations runs in
// constant call stack, and expand each person once per report: with pedigree collapse the
// number of paths grows exponentially, and a cycle in the links would never end.

#include <unordered_set>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

// "\n" indent label DATE ", " PLAC, for an event line of the record when it has one.
void appendEventLine(std::string& out, const GCField& record, std::string_view tag,
                     const std::string& indent, std::string_view label) {
    // The line break comes first, so calls can follow one another after an unfinished line; the
    // caller ends the block with its own break. An event without DATE and PLAC still gets its
    // label.
    FieldPtr event = record.subfieldWithType(tag);
    if (!event) return;
    out += '\n';
    out += indent;
    out += label;
    if (auto date = event->valueOfSubfieldWithType("DATE")) out += *date;
    if (auto place = event->valueOfSubfieldWithType("PLAC")) {
        out += ", ";
        out += *place;
    }
}

}  // namespace

// Works through a stack of two kinds of item: a person, who prints a heading and pushes the
// families, and a family, which prints the partner and pushes the children. Items hold plain
// pointers to people, so the store must keep its records throughout the walk.
std::string INDI::descendantReportText(const GCFile& store, int generation) const {
    struct Item {
        const INDI* person;
        FamPtr family;  // set: the block of the person's family number `count`
        int count;
        int generation;
    };
    std::string out;
    std::unordered_set<const INDI*> expanded;
    std::vector<Item> work{{this, nullptr, 0, generation}};
    while (!work.empty()) {
        Item item = std::move(work.back());
        work.pop_back();
        const INDI& x = *item.person;
        // Generation 0 prints its heading at column 0 and details at 4; generation 1 uses 6 and
        // 10. The four extra blanks match the width of "(1) ". A negative generation is clamped
        // for the indent, as its conversion to size_t would give a huge length.
        const std::string d(6 * static_cast<size_t>(std::max(item.generation, 0)) + 4, ' ');
        if (!item.family) {
            out.append(d.size() - 4, ' ');
            out += '(' + std::to_string(item.generation) + ") " + x.fullName();
            appendEventLine(out, x, "BIRT", d, "Born: ");
            appendEventLine(out, x, "DEAT", d, "Died: ");
            out += '\n';
            std::vector<FamPtr> families = x.spouseFamilies(store);
            // Tested after the heading is printed: a person met again still gets a heading and
            // dates, but the families are not pushed a second time. The note appears only when
            // there are families to refer to.
            if (!expanded.insert(&x).second) {
                if (!families.empty()) out += d + "Descendants: see above\n";
                continue;
            }
            // Pushed last to first so that the first family is popped first. Its children land
            // above the remaining families, so their whole branches are printed before the next
            // spouse.
            for (size_t i = families.size(); i-- > 0;)
                work.push_back(
                    {&x, std::move(families[i]), static_cast<int>(i) + 1, item.generation});
            continue;
        }
        // The heading repeats the person's name because a long branch may separate this spouse
        // from the person's own lines.
        if (item.count >= 2)
            out += d + "Spouse #" + std::to_string(item.count) + " of " + x.fullName() + '\n';
        const IndiPtr partner = item.family->partnerByIdentity(x, store);
        // Without a partner the block ends here, with no marriage or children lines;
        // descendantsGEDCOM follows the same rule.
        if (!partner) continue;
        const std::string s = d + "  ";
        out += d + "+ " + partner->fullName();
        appendEventLine(out, *partner, "BIRT", s, "Born: ");
        appendEventLine(out, *partner, "DEAT", s, "Died: ");
        appendEventLine(out, *item.family, "MARR", s, "Married: ");
        out += '\n';
        std::vector<IndiPtr> kids = item.family->children(store);
        for (size_t i = kids.size(); i-- > 0;)
            work.push_back({kids[i].get(), nullptr, 0, item.generation + 1});
    }
    return out;
}

// The prefixes of one branch differ from their parent's only from its last character on, so one
// buffer serves the whole walk: a frame remembers its prefix's length and last character.
std::string INDI::ancestorsReportText(const GCFile& store, const std::string& prefix) const {
    // A frame passes through the states in order: 0 visits the father, 1 draws the line joining
    // him, 2 prints the person and visits the mother, 3 removes the frame. Fathers thus appear
    // above the person and mothers below.
    struct Frame {
        Frame(const INDI* p, const std::string& q)
            : person(p), qLen(q.size()), qLast(q.empty() ? '\0' : q.back()) {}
        const INDI* person;
        size_t qLen;
        char qLast;
        int state = 0;
        bool again = false;
        std::string sex;
        IndiPtr father, mother;
    };
    std::string out;
    std::string q = prefix;
    std::unordered_set<const INDI*> expanded;
    std::vector<Frame> stack;
    stack.emplace_back(this, q);

    // Deeper frames change nothing before the prefix's last character and always leave the buffer
    // longer, so cutting it back and resetting that one character recovers the prefix exactly.
    auto restore = [&q](const Frame& f) {
        q.resize(f.qLen);
        if (f.qLen > 0) q[f.qLen - 1] = f.qLast;
    };
    // The branch prefix: the last character dropped (for more than 2), a blank, "    |".
    auto toBranch = [&q]() {
        // From "    |" the bar is dropped, then a blank and "    |" are added: five blanks
        // followed by "    |", ten characters in all. The bar is dropped where no line has to run
        // on past the branch.
        if (q.size() > 2) q.pop_back();
        if (!q.empty()) q += ' ';
        q += "    |";
    };
    auto enter = [&](const IndiPtr& parent) { stack.emplace_back(parent.get(), q); };

    while (!stack.empty()) {
        Frame& f = stack.back();
        switch (f.state) {
            case 0:
                // For a person met again the parents stay empty, so the frame goes straight to
                // printing a single line, which also ends any cycle.
                f.again = !expanded.insert(f.person).second;
                if (!f.again) {
                    f.sex = f.person->sex();
                    f.father = f.person->father(store);
                    f.mother = f.person->mother(store);
                }
                if (f.father) {
                    // The state must be set before enter, which may move the stack's storage and
                    // leave f dangling. For the same reason nothing may touch f after that call.
                    f.state = 1;
                    restore(f);
                    // A woman's own line hangs from the bar above it, so that bar has to run on
                    // beside her father's branch. For anyone else it is dropped.
                    if (f.sex == "F")
                        q += "    |";
                    else
                        toBranch();
                    IndiPtr father = f.father;
                    enter(father);
                    continue;
                }
                f.state = 2;
                continue;
            case 1:
                restore(f);
                if (f.sex == "F") {
                    out += q + "    |\n";
                } else {
                    toBranch();
                    out += q + '\n';
                }
                f.state = 2;
                continue;
            case 2:
                // The father's branch has altered the shared buffer, so the prefix is recovered
                // before the person's line is written.
                restore(f);
                out += q + '-' + f.person->fullName() + ' ' + f.person->lifespan();
                if (f.again) out += " (see above)";
                out += '\n';
                f.state = 3;
                if (f.mother) {
                    // The mirror image of the father's side: below a man the bar runs on beside
                    // his mother's branch, towards the rest of the tree, and for others it is
                    // dropped. With an empty prefix a man gets "    |" and then "    |-" before
                    // his mother's name.
                    if (f.sex == "M") {
                        out += q + "    |\n";
                        q += "    |";
                    } else {
                        toBranch();
                        out += q + '\n';
                    }
                    IndiPtr mother = f.mother;
                    enter(mother);
                }
                continue;
            default:
                stack.pop_back();
                continue;
        }
    }
    return out;
}

// The labels are written whether or not there is anything to show, so the layout stays the same
// for a sparse record. A birth with both parts reads "12 MAR 1850", a tab, then the place in
// parentheses.
std::string INDI::textSummary(const GCFile& store) const {
    std::string out;
    auto appendEvent = [&](std::string_view tag) {
        FieldPtr event = subfieldWithType(tag);
        if (!event) return;
        if (auto date = event->valueOfSubfieldWithType("DATE")) out += *date;
        if (auto place = event->valueOfSubfieldWithType("PLAC")) out += "\t(" + *place + ")";
    };
    auto appendPerson = [&](const IndiPtr& person) {
        if (person) out += person->fullName() + '\t' + person->lifespan();
    };
    out += "Born:\t\t";
    appendEvent("BIRT");
    out += "\nDied:\t\t";
    appendEvent("DEAT");
    out += "\n\nFather:\t";
    appendPerson(father(store));
    out += "\nMother:\t";
    appendPerson(mother(store));
    // Goes one generation down only and needs no record of visited people. A family without a
    // known partner still gets its "Spouse:" label and its children.
    for (const FamPtr& family : spouseFamilies(store)) {
        out += "\n\nSpouse:\t";
        appendPerson(family->partnerBySex(*this, store));
        for (const IndiPtr& child : family->children(store)) {
            out += "\n\tChild:\t";
            appendPerson(child);
        }
    }
    return out;
}
