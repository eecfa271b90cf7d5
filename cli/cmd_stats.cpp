/*
 * Adds the stats command, which reads a file and prints four record counts, saving nothing.
 */
#include <iostream>
#include <memory>

#include "Commands.h"
#include "GCFile.h"

namespace {

int runStats(const std::vector<std::string>& args);

const CliCommand command{"stats", "FILE",
                         "print the numbers of individuals, families, sources and other records",
                         runStats};

int runStats(const std::vector<std::string>& args) {
    if (args.size() != 1) return cliUsage(command);
    GCFile* store = cliKeepUntilExit(std::make_unique<GCFile>(args[0]));
    // The constructor yields a store even when reading fails, so this test decides whether the
    // counts below mean anything. Unlike a null pointer from an open, the failure has to be asked
    // for.
    if (!store->readOk())
        return cliFail("cannot read " + args[0] + ": " +
                       store->readError().value_or("unknown error"));
    cliNoteDoubtfulBytes(*store, args[0]);
    std::cout << "individuals: " << store->numIndividuals() << "\n"
              << "families: " << store->numFamilies() << "\n"
              << "sources: " << store->numSources() << "\n"
              << "other records: " << store->numOtherRecords() << "\n";
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
