/*
 * Writes the body of one individual's web page from their GEDCOM record. The constructor settles,
 * for each store index, whether the person is withheld and whether their page can be linked, and
 * maps record addresses back to indexes. writeBody then either stops after the name and a notice
 * or runs the section writers in page order. These find relatives in the store by label and turn
 * the record they get into an index, so that the same tables decide on dates and links everywhere.
 * The list sections put out a heading only when they have something to show.
 */
#include "PersonPage.h"

#include <unordered_set>

#include "ChartLayout.h"
#include "FAM.h"
#include "GCFile.h"
#include "HtmlWriter.h"
#include "INDI.h"
#include "KinloomUtil.h"
#include "LivingRule.h"

namespace {

// "@S1@": a line that points at a record rather than holding text.
bool isPointer(std::string_view value) {
    // At least three characters, so "@@", with no label between the signs, counts as text.
    return value.size() > 2 && value.front() == '@' && value.back() == '@';
}

// A missing sub-line and one without a value both give an empty string, so callers need no
// separate test for absence.
std::string subValue(const GCField& line, std::string_view tag) {
    FieldPtr sub = line.subfieldWithType(tag);
    return sub ? sub->fieldValue() : std::string();
}

std::string eventName(const GCField& event) {
    if (event.fieldType() == "EVEN") {
        // EVEN is the generic event, named by its TYPE line: with TYPE "Graduation" the row reads
        // "Graduation". Other tags go through the shared table, and one it lacks is shown as it
        // stands.
        std::string type = subValue(event, "TYPE");
        return type.empty() ? "Event" : type;
    }
    return KinloomUtil::sharedUtil()
        .eventStringFromGEDCOM(event.fieldType())
        .value_or(event.fieldType());
}

// Blank lifespans, "(-)", say nothing and are left out.
std::string shownLifespan(const INDI& person) {
    std::string lifespan = person.lifespan();
    return lifespan == "(-)" ? std::string() : lifespan;
}

// A NOTE record read from "0 @N1@ NOTE text" holds the label as its value and "NOTE text" as
// its tag; the text goes on in its CONT and CONC lines.
std::string noteRecordText(const GCField& record) {
    std::string_view tag = record.fieldType();
    std::string text(tag.starts_with("NOTE ") ? tag.substr(5) : std::string_view());
    // textValue() must begin with the record's own value, since that many characters are cut off.
    // With tag "NOTE Born", value "@N1@" and text value "@N1@\nin Paris", the result is "Born\nin
    // Paris".
    return text + record.textValue().substr(record.fieldValue().size());
}

}  // namespace

std::string personDisplayName(const INDI& person) {
    std::string name = person.fullName();
    return name.find_first_not_of(" \t") == std::string::npos ? "(no name)" : name;
}

// Keeps references to store and pages, so both must outlive this object. pages must run parallel
// to the store's individuals, as its size sets how many are indexed. Living status is worked out
// once, against a single date, so that all pages agree on who is withheld.
PersonPages::PersonPages(const GCFile& store, const std::vector<std::string>& pages,
                         bool hideLiving, const CalendarDate& today)
    : store_(store), pages_(pages) {
    const size_t n = pages.size();
    withheld_.assign(n, 0);
    linked_.assign(n, 0);
    index_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        index_.insert_or_assign(store.indiAtIndex(static_cast<int>(i)).get(), static_cast<int>(i));
        // "S1" can be linked; "a/b" cannot, since the site writer refuses to write a page with
        // such a name.
        linked_[i] = pages[i].find('/') == std::string::npos;
        withheld_[i] =
            hideLiving && isPossiblyLiving(*store.indiAtIndex(static_cast<int>(i)), store, today);
    }
}

// Compares addresses, not labels, so the person must be the very object the store hands out. A
// null pointer from a failed label lookup gives -1, which callers must test before using the
// result as a subscript.
int PersonPages::indexOf(const INDI* person) const {
    auto it = index_.find(person);
    return it == index_.end() ? -1 : it->second;
}

void PersonPages::writeBody(HtmlWriter& w, int index) const {
    const INDI& person = *store_.indiAtIndex(index);
    w.markup("<h2>").text(personDisplayName(person)).markup("</h2>\n");
    // The only check of the page's own person: the section writers below print dates without
    // asking again, so this return must come before writeDetails.
    if (withheld(index)) {
        w.markup("<p>Details withheld: this person may be living.\n");
        return;
    }
    writeDetails(w, person);
}

void PersonPages::writeDetails(HtmlWriter& w, const INDI& person) const {
    const std::string lifespan = shownLifespan(person);
    if (!lifespan.empty()) w.text(lifespan).markup("\n");
    writeEvents(w, person);
    writeParents(w, person);
    writeFamilies(w, person);
    writeNotes(w, person);
    writeSources(w, person);
    if (pedigreeCharts_) writePedigree(w, person);
}

void PersonPages::writePedigree(HtmlWriter& w, const INDI& person) const {
    chart::Layout layout = chart::layoutChart(store_, person, {chart::Kind::Pedigree, 3});
    // Every box but the root's was reached through a label, so it is the record the label names.
    std::unordered_map<std::string, std::string> hrefs;
    for (size_t b = 0; b < layout.boxes.size(); ++b) {
        chart::Box& box = layout.boxes[b];
        // The root is looked up by address, so its box stands for this person whatever its label
        // resolves to.
        const int j = b == 0 ? indexOf(&person) : indexOf(store_.indiWithLabel(box.label).get());
        if (j < 0) continue;
        // Set before the layout is drawn below. A withheld relative also gets no link in the
        // chart, unlike in writePersonRef, which links the name and leaves out only the lifespan.
        box.withheld = withheld(j);
        if (!box.withheld && linked_[static_cast<size_t>(j)])
            hrefs.try_emplace(box.label, percentEncode(pages_[static_cast<size_t>(j)]) + ".html");
    }
    w.markup("<p>\n").chart(layout, [&](const std::string& label) -> std::optional<std::string> {
        auto it = hrefs.find(label);
        if (it == hrefs.end()) return std::nullopt;
        return it->second;
    });
}

void PersonPages::writePersonRef(HtmlWriter& w, const GCField& line) const {
    IndiPtr who = store_.indiWithLabel(line.fieldValue());
    if (!who) {
        w.text(line.fieldValue());
        return;
    }
    // From here on the line names a real record. If that record is not in the index, j is -1: the
    // name is written as plain text and the lifespan is left out, because nothing is known about
    // its withheld state.
    const int j = indexOf(who.get());
    const std::string name = personDisplayName(*who);
    if (j >= 0 && linked_[static_cast<size_t>(j)])
        w.markup("<a href=\"")
            .linkPart(pages_[static_cast<size_t>(j)])
            .markup(".html\">")
            .text(name)
            .markup("</a>");
    else
        w.text(name);
    if (j < 0 || withheld(j)) return;
    const std::string lifespan = shownLifespan(*who);
    if (!lifespan.empty()) w.markup(" ").text(lifespan);
}

void PersonPages::writeEvents(HtmlWriter& w, const INDI& person) const {
    // Tells whether the table has been opened, so a person without events gets neither a heading
    // nor a stray closing tag.
    bool any = false;
    for (const FieldPtr& event : person.subfields()) {
        if (!event->isEvent()) continue;
        if (!any) w.markup("<h3>Events</h3>\n<table border=0 cellpadding=2>\n");
        any = true;
        w.markup("<tr><td>").text(eventName(*event));
        w.markup("</td><td>").text(subValue(*event, "DATE"));
        w.markup("</td><td>").text(subValue(*event, "PLAC")).markup("</td></tr>\n");
    }
    if (any) w.markup("</table>\n");
}

void PersonPages::writeParents(HtmlWriter& w, const INDI& person) const {
    FieldPtr famc = person.subfieldWithType("FAMC");
    FamPtr family = famc ? store_.famWithLabel(famc->fieldValue()) : nullptr;
    if (!family) return;
    FieldPtr father = family->subfieldWithType("HUSB"), mother = family->subfieldWithType("WIFE");
    // A HUSB or WIFE line with no value counts as absent; otherwise a family with two blank lines
    // would get a Parents heading with nothing under it.
    if (father && father->fieldValue().empty()) father = nullptr;
    if (mother && mother->fieldValue().empty()) mother = nullptr;
    if (!father && !mother) return;
    w.markup("<h3>Parents</h3>\n");
    if (father) {
        w.markup("Father: ");
        writePersonRef(w, *father);
        w.markup("<br>\n");
    }
    if (mother) {
        w.markup("Mother: ");
        writePersonRef(w, *mother);
        w.markup("<br>\n");
    }
}

void PersonPages::writeFamilies(HtmlWriter& w, const INDI& person) const {
    const std::vector<FamPtr> families = person.spouseFamilies(store_);
    if (families.empty()) return;
    w.markup("<h3>Families</h3>\n");
    for (const FamPtr& family : families) {
        w.markup("<p>");
        bool spouseWithheld = false;
        for (std::string_view tag : {"HUSB", "WIFE"}) {
            FieldPtr line = family->subfieldWithType(tag);
            if (!line || line->fieldValue().empty()) continue;
            IndiPtr spouse = store_.indiWithLabel(line->fieldValue());
            if (spouse) {
                const int j = indexOf(spouse.get());
                // Must come before the test that skips the person's own line, so that both
                // partners count towards hiding the marriage date. A spouse outside the index is
                // treated as withheld.
                spouseWithheld = spouseWithheld || j < 0 || withheld(j);
            }
            // Either tag may hold this person, so the spouse is whichever line does not resolve to
            // them. A label that names nobody gives null, passes this test and is printed as it
            // stands.
            if (spouse.get() == &person) continue;
            w.markup("Spouse: ");
            writePersonRef(w, *line);
            w.markup("<br>\n");
        }
        FieldPtr marriage = family->subfieldWithType("MARR");
        const std::string date = marriage ? subValue(*marriage, "DATE") : std::string();
        if (!date.empty() && !spouseWithheld) w.markup("Marriage: ").text(date).markup("<br>\n");
        bool first = true;
        for (const FieldPtr& child : family->subfieldsWithType("CHIL")) {
            if (child->fieldValue().empty()) continue;
            if (first) w.markup("Children:<br>\n");
            first = false;
            writePersonRef(w, *child);
            w.markup("<br>\n");
        }
    }
}

void PersonPages::writeNotes(HtmlWriter& w, const INDI& person) const {
    bool any = false;
    for (const FieldPtr& note : person.subfieldsWithType("NOTE")) {
        // A note may stand in a NOTE record of its own, which the line points at.
        FieldPtr record =
            isPointer(note->fieldValue()) ? store_.recordWithLabel(note->fieldValue()) : nullptr;
        // A pointer whose record is not found falls back to the text of the line itself, so the
        // label is shown instead of the note vanishing.
        const std::string text = record ? noteRecordText(*record) : note->textValue();
        if (text.empty()) continue;
        if (!any) w.markup("<h3>Notes</h3>\n");
        any = true;
        w.markup("<p>");
        size_t start = 0;
        // Each line break ends one piece: "a\nb" writes "a" with a <br> here and "b" after the
        // loop. The step expression searches from start, which the body has already moved past the
        // break.
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            w.text(std::string_view(text).substr(start, end - start)).markup("<br>\n");
            start = end + 1;
        }
        w.text(std::string_view(text).substr(start)).markup("\n");
    }
}

void PersonPages::writeSources(HtmlWriter& w, const INDI& person) const {
    std::vector<std::string> titles;
    std::unordered_set<std::string> seen;
    // Adds a citation's title unless it is empty or already listed, which keeps the order of first
    // appearance. A pointer gives the TITL of its source record, or the label itself when there is
    // no record or title; other citations give their own text.
    auto add = [&](const GCField& citation) {
        const std::string& value = citation.fieldValue();
        std::string title;
        if (isPointer(value)) {
            FieldPtr source = store_.recordWithLabel(value);
            FieldPtr titl = source ? source->subfieldWithType("TITL") : nullptr;
            title = titl ? titl->textValue() : std::string();
            if (title.empty()) title = value;
        } else {
            title = citation.textValue();
        }
        // seen keeps its own copy, so the title can be moved into the list afterwards.
        if (!title.empty() && seen.insert(title).second) titles.push_back(std::move(title));
    };
    // Takes sources cited by the person directly and by their events, in record order, so one
    // source cited for both birth and death is listed once.
    for (const FieldPtr& line : person.subfields()) {
        if (line->fieldType() == "SOUR") add(*line);
        if (!line->isEvent()) continue;
        for (const FieldPtr& citation : line->subfieldsWithType("SOUR")) add(*citation);
    }
    if (titles.empty()) return;
    w.markup("<h3>Sources</h3>\n");
    for (const std::string& title : titles) w.text(title).markup("<br>\n");
}
