/*
 * Writes one person's descendants or ancestors to a new GEDCOM file: the arguments fix the
 * direction, the store is opened, the person is looked up by label, and the text built by
 * extractFileText goes to writeLineageFile.
 */
#include "Commands.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"
#include "LineageFiles.h"

namespace {

int runExtract(const std::vector<std::string>& args);

const CliCommand command{"extract", "descendants|ancestors FILE LABEL OUT.ged",
                         "write the descendants or ancestors of the person LABEL (such as @I1@) as a GEDCOM file",
                         runExtract};

int runExtract(const std::vector<std::string>& args) {
    if (args.size() != 4 || (args[0] != "descendants" && args[0] != "ancestors")) return cliUsage(command);
    const Lineage kind = args[0] == "descendants" ? Lineage::Descendants : Lineage::Ancestors;
    std::string error;
    auto store = openAsDocument(args[1], &error);
    if (!store) return cliFail("cannot read " + args[1] + ": " + error);
    IndiPtr subject = store->indiWithLabel(args[2]);
    if (!subject) return cliFail("no individual with the label " + args[2] + " in " + args[1]);
    // The store is passed along with the finished text, so it has to stay alive until this call
    // returns.
    if (!writeLineageFile(*store, args[3], extractFileText(*store, subject, kind), &error))
        return cliFail("cannot write " + args[3] + ": " + error);
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
