/*
 * Reads a GEDCOM file, converts it when its version differs from the one asked for, and saves it
 * under the output path. The arguments and the two paths are checked before anything is read. A
 * single store then moves through the steps: opened, replaced by its converted form if need be,
 * handed over to be kept until exit, and saved through the pointer that comes back.
 */
#include <memory>

#include "Commands.h"
#include "Convert.h"
#include "DocumentOpen.h"
#include "GCFile.h"

namespace {

int runConvert(const std::vector<std::string>& args);

const CliCommand command{"convert", "FILE OUT --to 7.0|5.5.1",
                         "write FILE as GEDCOM 7.0 or 5.5.1 to OUT (a file already in that "
                         "version is written as normalize writes it); FILE may be a GEDZIP "
                         "(.gdz), and an OUT ending in .gdz is written as one: the GEDCOM with "
                         "the media FILE's archive holds, or those its FILE lines name beside it",
                         runConvert};

int runConvert(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string to;
    for (size_t i = 0; i < args.size(); ++i) {
        // Both spellings, "--to 7.0" and "--to=7.0", fill the same string, and a second one is
        // refused once it holds a value. "--to=" with nothing after it leaves it empty, which the
        // check after the loop rejects.
        if (args[i] == "--to") {
            if (i + 1 == args.size() || !to.empty()) return cliUsage(command);
            to = args[++i];
        } else if (args[i].starts_with("--to=")) {
            if (!to.empty()) return cliUsage(command);
            to = args[i].substr(5);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2 || to.empty()) return cliUsage(command);
    if (to != "7.0" && to != "5.5.1") {
        cliFail("--to takes 7.0 or 5.5.1, not '" + to + "'");
        return cliUsage(command);
    }
    if (auto refused = refuseOutputOverInput(files[1], files[0])) return *refused;
    std::string error;
    std::unique_ptr<GCFile> read = openAsDocument(files[0], &error);
    if (!read) return cliFail("cannot read " + files[0] + ": " + error);
    cliNoteDoubtfulBytes(*read, files[0]);
    const bool want7 = to == "7.0";
    // Already in that version: the file is written as normalize writes it.
    if (read->isGedcom7() != want7) {
        // The original goes as soon as it is read, so the converted store reuses its room.
        read = want7 ? convert::toGedcom7(std::move(read)) : convert::toGedcom551(std::move(read));
        putInDocumentOrder(*read);
    }
    GCFile* store = cliKeepUntilExit(std::move(read));
    // saveToFile takes no path of its own, so the store is pointed at the output first; its path
    // came from opening the input.
    store->setPath(files[1]);
    if (!store->saveToFile())
        return cliFail("cannot write " + files[1] + ": " +
                       store->saveError().value_or("unknown error"));
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
