#pragma once
// The static web site of a whole store: home page, 26 letter pages, the surname list with one
// page per surname, and one page per individual.
//
//   D/index.html  D/INDI_A.html .. D/INDI_Z.html  D/surnames/index.html  D/surnames/F.html
//   D/INDI/C.html
//
// A page whose name another record or page of its folder already has gets "-2", "-3", ...
// before ".html" (see SiteWriter::Index), so no page is written over another.
//
// The GUI shows its progress window through SiteProgress and maps a false result to its alert;
// the CLI prints a progress line and error(). Nothing here knows about either.

#include <memory>
#include <string>
#include <string_view>

class GCFile;

// The web-export settings ("htmlTitle", "htmlIncludeTimestamp", "htmlEmailAddress",
// "htmlHideLiving"), read by the caller from wherever it keeps them.
struct SiteSettings {
    std::string title = "Kinloom 3.0";
    bool includeTimestamp = true;
    // Empty: no contact link on any page.
    std::string emailAddress;
    // Pages of people who may be living show their name only (see LivingRule.h).
    bool hideLiving = true;
    // Each page that is not withheld shows a small pedigree of three generations.
    bool pedigreeCharts = false;
};

// Progress of one export. The export runs to its end once started; there is no cancelling.
class SiteProgress {
public:
    virtual ~SiteProgress() = default;
    // "Building Index Pages", "Building Surname Pages", "Building Individual Pages".
    virtual void phase(std::string_view header) { (void)header; }
    // Before individual page index of count: index * 100 / count, so the last value is below 100.
    virtual void progress(double percent, int index, int count) {
        (void)percent, (void)index, (void)count;
    }
    // One diagnostic line per letter page and per individual page.
    virtual void log(std::string_view line) { (void)line; }
};

class SiteWriter {
public:
    SiteWriter(const GCFile& store, SiteSettings settings, SiteProgress* progress = nullptr);
    ~SiteWriter();
    SiteWriter(const SiteWriter&) = delete;
    SiteWriter& operator=(const SiteWriter&) = delete;

    // Writes the whole site into folder; true only when every letter, surname and individual
    // page was written. Pages written before a failure stay.
    bool exportHTML(const std::string& folder);
    // The first page that could not be written and why; empty after a success.
    const std::string& error() const { return error_; }

    // The prelude of every list page (title, style sheet), with the date text taken now.
    std::string HTMLHeader() const;

private:
    struct Index;
    bool buildINDIIndexPage(char letter, const std::string& folder);
    bool buildSurnamePages(const std::string& folder);
    bool buildINDIPages(const std::string& folder);
    bool writePage(const std::string& path, const std::string& html);
    bool refuseNamePart(std::string_view part, std::string_view what);
    const Index& index();

    const GCFile& store_;
    SiteSettings settings_;
    SiteProgress* progress_;
    SiteProgress silent_;
    std::unique_ptr<Index> index_;
    std::string error_;
};
