/*
 * Builds the whole site as strings and writes it below one directory: a home page, 26 letter
 * pages, a surname list, a page for each surname and one for each individual. Small lambdas supply
 * the shared page parts from the settings, and put encodes and writes every page. The store is
 * only read. Exact spacing and line breaks are part of the result, so odd-looking newlines inside
 * links must stay.
 */
#pragma once
// The web site written exactly as the page layouts describe it: every letter page asks the store
// for the people of its letter, every surname page for the people of its name, each a scan of
// all people. Slow, and kept only to check the writer against on small files.

#include <algorithm>
#include <filesystem>
#include <string>

#include "Dates.h"
#include "GCFile.h"
#include "HtmlWriter.h"
#include "INDI.h"
#include "SiteWriter.h"
#include "TestSupport.h"
#include "TextCodec.h"

namespace literal {

// Strips the at signs from a label for use in file names: "@I1@" splits into an empty part, "I1"
// and an empty part, giving "I1". A label without "@" is returned whole.
inline std::string core(const std::string& label) {
    // Split at every "@": the second part when there are at least two.
    std::vector<std::string> parts{""};
    for (char c : label) {
        if (c == '@') parts.emplace_back();
        else parts.back() += c;
    }
    return parts.size() >= 2 ? parts[1] : label;
}

inline void writeSite(const GCFile& store, const SiteSettings& s, const std::filesystem::path& d) {
    namespace fs = std::filesystem;
    // The title is escaped once here, while the address stays raw and is escaped wherever it is
    // used.
    const std::string T = htmlEscape(s.title), E = s.emailAddress;
    // Without a timestamp this is empty, but the banners still write their italic tags around it.
    auto date = [&] { return s.includeTimestamp ? standardDateText() : std::string(); };
    auto prelude = [&] {
        return "<html><head><title>" + T + (s.includeTimestamp ? " " + standardDateText() : "") + "</title>\n" +
               "<style type=\"text/css\"><!--\n" + "body{\n" + "  background: #FFFFFF;\n" +
               "  font-family: sans-serif;\n" + "  font-size: 12px;\n" + "  color: #000000;\n" + "}\n" + "td{\n" +
               "  font-family: sans-serif;\n" + "  font-size: 12px;\n" + "  color: #000000;\n" + "}\n" +
               "--></style>\n" + "</head>\n";
    };
    auto bannerA = [&] {
        return "<body>\n\n<table border=0 width=600 cellpadding=10><tr><td bgcolor=\"#CCCCCC\"><font size=+2>" + T +
               "</font>\n<br>\n<i>" + date() + "</i>\n<tr><td>\n";
    };
    // Differs from bannerA in one blank line and the quotes round the colour. Letter pages and the
    // surname list use this one, the home page and the surname pages the other.
    auto bannerB = [&] {
        return "<body>\n<table border=0 width=600 cellpadding=10><tr><td bgcolor=#CCCCCC><font size=+2>" + T +
               "</font>\n<br>\n<i>" + date() + "</i>\n<tr><td>\n";
    };
    auto contact = [&] { return E.empty() ? "" : " | <a href=\"mailto:" + htmlEscape(E) + "\">Contact</a>\n"; };
    const std::string end = "</table></body></html>\n";
    // Pages are put together first and converted only here, to an encoding derived from the
    // store's own.
    auto put = [&](const fs::path& p, const std::string& text) {
        testsupport::spit(p, encodeText(text, readableEncoding(store.encoding())));
    };

    std::vector<std::string> surnames = store.surnames();
    std::sort(surnames.begin(), surnames.end(), [](auto& a, auto& b) { return compareText(a, b) < 0; });
    std::string home = prelude() + bannerA() + "<a href=\"surnames/index.html\">All surnames</a> |\n";
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char L : alphabet) {
        home += std::string("<a href=\"INDI_") + L + ".html\">" + L + "</a>\n";
        std::vector<IndiPtr> people = store.indisWithPrefix(std::string(1, L));
        // A stable sort keeps people who compare equal in the order the store gave them, so the
        // page is the same on each run.
        std::stable_sort(people.begin(), people.end(), [](auto& a, auto& b) { return a->compare(*b) < 0; });
        std::string page = prelude() + bannerB() + "<a href=\"index.html\">Home</a>\n" + contact() + "<p>";
        for (char M : alphabet) page += std::string("<a href=\"INDI_") + M + ".html\">\n" + M + "</a>\n";
        page += "<p><tr><td valign=top>";
        for (size_t i = 0; i < people.size(); ++i) {
            // Over 20 people are split into two columns. With 21, the break comes before index 10,
            // leaving 10 and 11; with 20 there is none.
            if (people.size() > 20 && i == people.size() / 2) page += "<td valign=top>";
            const IndiPtr& p = people[i];
            // The link is percent-encoded, while the file written at the end uses the bare label.
            page += "<a href=\"INDI/" + percentEncode(core(p->fieldValue())) + ".html\">" + htmlEscape(p->lastName()) +
                    ", " + htmlEscape(p->firstName()) + " " + htmlEscape(p->nameSuffix()) + "</a><br>\n\n\n";
        }
        put(d / ("INDI_" + std::string(1, L) + ".html"), page + end);
    }
    home += "<p>\n" + std::to_string(store.numIndividuals()) + " individual records in this database<br>\n" +
            std::to_string(store.numFamilies()) + " family records in this database\n<br>\n" +
            std::to_string(surnames.size()) + " surnames in this database\n";
    if (!E.empty()) home += "<p><a href=\"mailto:" + htmlEscape(E) + "\">Contact the owner of this database</a>\n";
    put(d / "index.html", home + "\n\n\n\n\n" + end);

    fs::create_directory(d / "surnames");
    std::string list = prelude() + bannerB() + "<a href=\"../index.html\">Home</a>\n" + contact() + "<p>";
    for (const std::string& S : surnames) {
        // The surname "?" gets the name "unknown" in links, text and file name, but the search for
        // its people below still uses "?".
        const std::string F = S == "?" ? "unknown" : S;
        list += "<a href=\"\n" + percentEncode(F) + ".html\">\n" + htmlEscape(F) + "</a><br>\n";
    }
    put(d / "surnames" / "index.html", list + "\n" + end);
    for (const std::string& S : surnames) {
        const std::string F = S == "?" ? "unknown" : S;
        std::string page = prelude() + bannerA() + "<a href=\"../index.html\">Home</a>\n" + contact() + "<p>";
        // People stay in the store's order here, unlike on the letter pages.
        for (const IndiPtr& p : store.indisWithNameContaining(S))
            page += "<a href=\"../INDI/\n" + percentEncode(core(p->fieldValue())) + ".html\">" + htmlEscape(p->fullName()) +
                    "</a><br>\n\n";
        put(d / "surnames" / (F + ".html"), page + "\n\n" + end);
    }
    fs::create_directory(d / "INDI");
    // The summary is the complete page, so no prelude or banner is added.
    for (int i = 0; i < store.numIndividuals(); ++i) {
        const IndiPtr& p = store.indiAtIndex(i);
        put(d / "INDI" / (core(p->fieldValue()) + ".html"), p->htmlSummary(store));
    }
}

}  // namespace literal
