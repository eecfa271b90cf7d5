/*
 * Adds the merge-people command, which joins two persons of one file through edit::mergePeople and
 * saves the result under another name. An OUT that is the same file as FILE is refused before
 * anything is read.
 */
#include "Commands.h"
#include "DocumentOpen.h"
#include "Edits.h"
#include "GCFile.h"

namespace {

int runMergePeople(const std::vector<std::string>& args);

const CliCommand command{
    "merge-people", "FILE KEEP OTHER OUT",
    "merge the person OTHER into the person KEEP (labels such as @I1@) and save the result as OUT",
    runMergePeople};

int runMergePeople(const std::vector<std::string>& args) {
    if (args.size() != 4) return cliUsage(command);
    const std::string& file = args[0];
    const std::string& out = args[3];
    if (auto refused = refuseOutputOverInput(out, file)) return *refused;
    std::string error;
    GCFile* store = cliKeepUntilExit(openAsDocument(file, &error));
    if (!store) return cliFail("cannot read " + file + ": " + error);
    cliNoteDoubtfulBytes(*store, file);
    // args[1] is the person kept and args[2] the one merged into it. A refused merge returns here,
    // before the path is changed or anything is written.
    if (edit::Result merged = edit::mergePeople(*store, args[1], args[2]); !merged)
        return cliFail(merged.reason);
    store->setPath(out);
    if (!store->saveToFile())
        return cliFail("cannot write " + out + ": " + store->saveError().value_or("unknown error"));
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
