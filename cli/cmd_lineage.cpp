// kinloom-cli report / extract: a person's descendants or ancestors as a text report or as a
// GEDCOM file, written as the document's commands write them.
#include "Commands.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"
#include "LineageFiles.h"

namespace {

using TextBuilder = std::string (*)(const GCFile&, const IndiPtr&, Lineage);

// The shared course of both commands. They differ only in what is passed in: the command whose
// usage line is shown, the function that builds the text, and the kind of file handed to
// writeLineageFile.
int runLineage(const CliCommand& command, TextBuilder build, LineageFile file,
               const std::vector<std::string>& args) {
    // The size is tested first, so args[0] is not touched when the list is empty.
    if (args.size() != 4 || (args[0] != "descendants" && args[0] != "ancestors"))
        return cliUsage(command);
    const Lineage kind = args[0] == "descendants" ? Lineage::Descendants : Lineage::Ancestors;
    // Checked before the input is opened, so a refused output costs no reading.
    if (auto refused = refuseOutputOverInput(args[3], args[1])) return *refused;
    std::string error;
    GCFile* store = cliKeepUntilExit(openAsDocument(args[1], &error));
    if (!store) return cliFail("cannot read " + args[1] + ": " + error);
    cliNoteDoubtfulBytes(*store, args[1]);
    IndiPtr subject = store->indiWithLabel(args[2]);
    if (!subject) return cliFail("no individual with the label " + args[2] + " in " + args[1]);
    // The whole text is built in memory before writeLineageFile is entered, so the output is not
    // being written while the store is still walked.
    if (!writeLineageFile(*store, args[3], build(*store, subject, kind), file, &error))
        return cliFail("cannot write " + args[3] + ": " + error);
    return 0;
}

// Declared ahead because the commands below hold these addresses, while the functions pass those
// same commands to runLineage.
int runReport(const std::vector<std::string>& args);
int runExtract(const std::vector<std::string>& args);

const CliCommand reportCommand{
    "report", "descendants|ancestors FILE LABEL OUT.txt",
    "write the descendants or ancestors text report of the person LABEL (such as @I1@)", runReport};
const CliCommand extractCommand{
    "extract", "descendants|ancestors FILE LABEL OUT.ged",
    "write the descendants or ancestors of the person LABEL (such as @I1@) as a GEDCOM file",
    runExtract};

int runReport(const std::vector<std::string>& args) {
    return runLineage(reportCommand, &reportFileText, LineageFile::Report, args);
}
int runExtract(const std::vector<std::string>& args) {
    return runLineage(extractCommand, &extractFileText, LineageFile::Extract, args);
}

// The operands run left to right: extract is registered first, and report only when that call
// returned true.
bool registered = registerCliCommand(extractCommand) && registerCliCommand(reportCommand);

}  // namespace
