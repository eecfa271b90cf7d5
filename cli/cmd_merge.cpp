/*
 * Adds the merge command, which merges one file's records into another and saves the result. The
 * arguments are parsed and checked before either file is opened. FILE is opened as a document,
 * OTHER is scanned against it, and one fixed policy answers the conflicts, so nothing is asked
 * while the merge runs. The document then gets the path OUT and is saved; the counts are printed
 * only once that save has succeeded.
 */
#include <iostream>
#include <memory>

#include "Commands.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "Merge.h"

namespace {

int runMergeCommand(const std::vector<std::string>& args);

const CliCommand command{
    "merge", "FILE OTHER OUT --conflicts keep-original|replace|keep-both",
    "merge the records of OTHER into FILE and save the result as OUT, settling every "
    "conflicting label by the policy",
    runMergeCommand};

// Gives the same answer whatever the conflict, which lets the merge run unattended.
class PolicyResolver : public MergeResolver {
public:
    explicit PolicyResolver(MergeAnswer answer) : answer_(answer) {}
    MergeAnswer answer(const MergeConflict&) override { return answer_; }

private:
    MergeAnswer answer_;
};

int runMergeCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::optional<MergeAnswer> policy;
    for (size_t i = 0; i < args.size(); ++i) {
        // A --conflicts with no word after it falls through to the next branch and ends in the
        // usage message. Given twice, the last value counts.
        if (args[i] == "--conflicts" && i + 1 < args.size()) {
            const std::string& p = args[++i];
            if (p == "keep-original")
                policy = MergeAnswer::KeepOriginal;
            else if (p == "replace")
                policy = MergeAnswer::ReplaceOriginal;
            else if (p == "keep-both")
                policy = MergeAnswer::KeepBoth;
            else
                return cliFail("unknown conflict policy '" + p +
                               "' (keep-original, replace or keep-both)");
        } else if (args[i].starts_with("--")) {
            return cliUsage(command);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3 || !policy) return cliUsage(command);
    // OUT may be FILE (the document saved in place) but never the file merged in.
    if (auto refused = refuseOutputOverInput(positional[2], positional[1])) return *refused;

    std::string error;
    GCFile* document = cliKeepUntilExit(openAsDocument(positional[0], &error));
    if (!document) return cliFail("cannot read " + positional[0] + ": " + error);
    cliNoteDoubtfulBytes(*document, positional[0]);
    // The file merged in is read as it is, without the document's ordering.
    GCFile* other = cliKeepUntilExit(std::make_unique<GCFile>(positional[1]));
    MergeScan scan(*document, *other);
    // A failure to read OTHER shows up in the scan and ends the command before runMerge is called.
    if (scan.readError()) return cliFail("cannot read " + positional[1] + ": " + *scan.readError());
    cliNoteDoubtfulBytes(*other, positional[1]);

    PolicyResolver resolver(*policy);
    const MergeCounts counts = runMerge(scan, resolver);

    document->setPath(positional[2]);
    if (!document->saveToFile())
        return cliFail("cannot write " + positional[2] + ": " +
                       document->saveError().value_or("unknown error"));
    std::cout << "added: " << counts.added << "\nidentical: " << counts.skipped
              << "\nconflicts: " << counts.conflicts << " (kept " << counts.keptOriginal
              << ", replaced " << counts.replaced << ", kept both " << counts.keptBoth << ")\n";
    return 0;
}

// Runs as a static initialiser, so the command is listed by the time main looks for it. It stays
// below the definition of command because objects in one source file are initialised from top to
// bottom.
bool registered = registerCliCommand(command);

}  // namespace
