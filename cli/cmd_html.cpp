#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "Commands.h"
#include "DocumentOpen.h"
#include "FileIO.h"
#include "GCFile.h"
#include "SiteWriter.h"

namespace {

int runHtml(const std::vector<std::string>& args);

const CliCommand command{
    "html", "FILE DIR [--title T] [--email E] [--no-timestamp] [--include-living] [--pedigree]",
    "write the web site of FILE into DIR (made when missing); without --email no page has a "
    "contact link; without --include-living the pages of people who may be living show "
    "their name only; with --pedigree each page that is shown in full ends with a small "
    "pedigree chart",
    runHtml};

// One status line on stderr: each phase on its own line, the individual pages as a percentage
// rewritten in place when stderr is a terminal.
class StderrProgress : public SiteProgress {
public:
    StderrProgress() : tty_(::isatty(STDERR_FILENO) == 1) {}
    ~StderrProgress() override { finishLine(); }
    void phase(std::string_view header) override {
        finishLine();
        std::cerr << header << "\n";
    }
    void progress(double percent, int index, int count) override {
        (void)index, (void)count;
        int whole = static_cast<int>(std::floor(percent));
        if (whole == shown_ || (!tty_ && whole % 10 != 0)) return;
        shown_ = whole;
        std::cerr << (tty_ ? "\r  " : "  ") << whole << "%" << (tty_ ? "" : "\n") << std::flush;
        open_ = tty_;
    }

private:
    void finishLine() {
        if (open_) std::cerr << "\n";
        open_ = false;
    }
    bool tty_;
    bool open_ = false;
    int shown_ = -1;
};

// Whether the folder is the input file, or writing the site into it could replace the input: the
// site writes .html pages into the folder and its INDI and surnames folders, replacing links
// there rather than following them.
bool siteWouldReplace(const std::string& folder, const std::string& input) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path in = fs::canonical(input, ec);
    if (ec) return false;
    if (fs::canonical(folder, ec) == in && !ec) return true;
    if (in.extension() != ".html") return false;
    for (const char* sub : {"", "INDI", "surnames"}) {
        const fs::path pages = fs::canonical(fs::path(folder) / sub, ec);
        if (!ec && pages == in.parent_path()) return true;
    }
    return false;
}

int runHtml(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    SiteSettings settings;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--title" || a == "--email") && i + 1 < args.size()) {
            (a == "--title" ? settings.title : settings.emailAddress) = args[++i];
        } else if (a == "--no-timestamp") {
            settings.includeTimestamp = false;
        } else if (a == "--include-living") {
            settings.hideLiving = false;
        } else if (a == "--pedigree") {
            settings.pedigreeCharts = true;
        } else if (a.starts_with("--")) {
            return cliUsage(command);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return cliUsage(command);
    const std::string& file = positional[0];
    const std::string& folder = positional[1];

    if (siteWouldReplace(folder, file))
        return cliFail("the web site in " + folder + " would replace the input file " + file +
                       "; choose another folder");

    std::string error;
    GCFile* store = cliKeepUntilExit(openAsDocument(file, &error));
    if (!store) return cliFail("cannot read " + file + ": " + error);
    cliNoteDoubtfulBytes(*store, file);

    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        // Its pages could still be replaced (root, or a folder the user does not own but may
        // write); a protected folder is left alone as a protected file is.
        if (isWriteProtected(folder))
            return cliFail("cannot write " + folder + ": it is write-protected");
    } else {
        std::filesystem::create_directories(folder, ec);
        if (ec) return cliFail("cannot make the folder " + folder + ": " + ec.message());
    }
    StderrProgress progress;
    SiteWriter writer(*store, settings, &progress);
    if (!writer.exportHTML(folder))
        return cliFail("the web site was not completed: " + writer.error());
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
