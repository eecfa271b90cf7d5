#pragma once
// The body of a person's page (D/INDI/C.html): name and lifespan, events, parents, families with
// spouses and children, notes and sources. The page frame (prelude, banner, page end) is the
// site writer's.
//
// A possibly living person's page holds the name and a notice only; on other pages they appear
// by name, linked, without dates, and a marriage date is left out when either spouse may be
// living. A relative is linked unless their page is not written (a name holding "/"); then the
// name, like the label a line names when it names nobody, is plain text.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Dates.h"

class GCField;
class GCFile;
class HtmlWriter;
class INDI;

class PersonPages {
public:
    // pages[i]: the file name, without ".html", of the page of the store's individual i; each
    // person's is their own.
    PersonPages(const GCFile& store, const std::vector<std::string>& pages, bool hideLiving,
                const CalendarDate& today);

    // Writes the body of the page of the store's individual index.
    void writeBody(HtmlWriter& w, int index) const;

    bool withheld(int index) const { return withheld_[static_cast<size_t>(index)] != 0; }
    // Whether the pages of people who are not withheld end with a small pedigree chart.
    void setPedigreeCharts(bool on) { pedigreeCharts_ = on; }

private:
    int indexOf(const INDI* person) const;
    // A person named by a line: linked, plain name, or the line's label when it names nobody.
    void writePersonRef(HtmlWriter& w, const GCField& line) const;
    void writeDetails(HtmlWriter& w, const INDI& person) const;
    void writeEvents(HtmlWriter& w, const INDI& person) const;
    void writeParents(HtmlWriter& w, const INDI& person) const;
    void writeFamilies(HtmlWriter& w, const INDI& person) const;
    void writeNotes(HtmlWriter& w, const INDI& person) const;
    void writeSources(HtmlWriter& w, const INDI& person) const;
    void writePedigree(HtmlWriter& w, const INDI& person) const;

    const GCFile& store_;
    const std::vector<std::string>& pages_;
    std::vector<char> withheld_;
    std::vector<char> linked_;  // this person's page is written
    std::unordered_map<const INDI*, int> index_;
    bool pedigreeCharts_ = false;
};

// The name shown for a person: the full name, or "(no name)" when there is none to show.
std::string personDisplayName(const INDI& person);
