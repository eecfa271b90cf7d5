/*
 * Adds the normalize command, which opens a file the way the editor does and writes it straight
 * out again. No edit is made between the two steps, so whatever differs in OUT comes from opening
 * and saving.
 */
#include "Commands.h"
#include "DocumentOpen.h"
#include "GCFile.h"

namespace {

int runNormalize(const std::vector<std::string>& args);

const CliCommand command{
    "normalize", "FILE OUT",
    "open FILE as the editor does (children and events in order) and save it to OUT; FILE may "
    "be a GEDZIP (.gdz). OUT is GEDCOM text unless it ends in .gdz: then it is a GEDZIP with "
    "the media FILE's archive holds, or those its FILE lines name beside FILE",
    runNormalize};

int runNormalize(const std::vector<std::string>& args) {
    if (args.size() != 2) return cliUsage(command);
    std::string error;
    GCFile* store = cliKeepUntilExit(openAsDocument(args[0], &error));
    // A null store means the open failed, with the reason left in error.
    if (!store) return cliFail("cannot read " + args[0] + ": " + error);
    cliNoteDoubtfulBytes(*store, args[0]);
    store->setPath(args[1]);
    if (!store->saveToFile())
        return cliFail("cannot write " + args[1] + ": " +
                       store->saveError().value_or("unknown error"));
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
