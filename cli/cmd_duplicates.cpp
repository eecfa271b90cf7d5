/*
 * Scores the people of one file against each other and prints each pair found as a line of two
 * labels and a score, separated by tabs. runDuplicates turns the arguments into options, reads the
 * store, and leaves both the choice and the order of the pairs to findDuplicates. The lines are
 * gathered in one string and written together at the end.
 */
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "Duplicates.h"
#include "GCFile.h"

namespace {

int runDuplicates(const std::vector<std::string>& args);

// CliCommand keeps a bare pointer to this text, so the string has to outlive it. A static inside
// the function is built on the first call, which comes from command's initializer, and stays in
// place afterwards.
const std::string& details() {
    static const std::string text = std::string(duplicateScoringHelp());
    return text;
}

const CliCommand command{"duplicates", "FILE [--threshold low|medium|high]",
                         "list pairs of people who may be one person entered twice, best first",
                         runDuplicates, details().c_str()};

// A TAB or line break inside a label would break the line into other fields.
std::string oneField(std::string text) {
    for (char& ch : text)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    return text;
}

int runDuplicates(const std::vector<std::string>& args) {
    std::optional<std::string> file, threshold;
    for (size_t i = 0; i < args.size(); ++i) {
        // A repeated --threshold, or one with no value after it, matches none of the branches and
        // ends in the usage line, as does a second file name.
        if (args[i] == "--threshold" && i + 1 < args.size() && !threshold)
            threshold = args[++i];
        else if (args[i].rfind("--threshold=", 0) == 0 && !threshold)
            threshold = args[i].substr(12);
        else if (!file && args[i].rfind("--", 0) != 0)
            file = args[i];
        else
            return cliUsage(command);
    }
    if (!file) return cliUsage(command);
    DuplicateOptions options;
    if (threshold) {
        const auto named = duplicateThresholdNamed(*threshold);
        if (!named) {
            cliFail("unknown threshold '" + *threshold + "'; the thresholds are low, medium, high");
            return 2;
        }
        options.threshold = *named;
    }
    GCFile* store = cliKeepUntilExit(std::make_unique<GCFile>(*file));
    if (!store->readOk())
        return cliFail("cannot read " + *file + ": " +
                       store->readError().value_or("unknown error"));
    cliNoteDoubtfulBytes(*store, *file);
    std::string out;
    for (const DuplicatePair& pair : findDuplicates(*store, options)) {
        out += oneField(pair.first.label);
        out += '\t';
        out += oneField(pair.second.label);
        out += '\t';
        // The score counts hundredths and is printed with two decimals from integers alone: 87
        // gives "0.87", and 205 gives "2.05", its middle digit being 205 % 100 / 10 = 0.
        out += std::to_string(pair.score / 100) + '.' + char('0' + pair.score % 100 / 10) +
               char('0' + pair.score % 10);
        out += '\n';
    }
    std::cout << out << std::flush;
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
