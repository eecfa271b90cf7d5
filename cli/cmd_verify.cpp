/*
 * Adds the verify command, which runs the rules over a file and lists what they find. The
 * arguments become a VerifyOptions first, so a bad rule name is reported before the file is read.
 * Findings go to standard output and the totals to standard error, so a script can read the list
 * alone. The exit status is 0 even when errors are found; 1 means the file could not be read and 2
 * that the arguments were wrong.
 */
#include <iostream>
#include <memory>

#include "Commands.h"
#include "GCFile.h"
#include "Verify.h"

namespace {

int runVerify(const std::vector<std::string>& args);

const CliCommand command{"verify", "FILE [--rules RULE,RULE...]",
                         "list likely mistakes (impossible dates, broken links, ...), one a line",
                         runVerify};

// A finding is one line of tab-separated fields: a TAB or line break in a name or date would
// break it, so each becomes a blank.
std::string oneField(std::string text) {
    for (char& ch : text)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    return text;
}

std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int runVerify(const std::vector<std::string>& args) {
    std::optional<std::string> file, rules;
    for (size_t i = 0; i < args.size(); ++i) {
        // Both --rules X and --rules=X are taken, but only once: a second one, or a --rules with
        // nothing after it, ends in the usage message.
        if (args[i] == "--rules" && i + 1 < args.size() && !rules)
            rules = args[++i];
        else if (args[i].rfind("--rules=", 0) == 0 && !rules)
            rules = args[i].substr(8);
        else if (!file && args[i].rfind("--", 0) != 0)
            file = args[i];
        else
            return cliUsage(command);
    }
    if (!file) return cliUsage(command);
    VerifyOptions options;
    if (rules) {
        // Starts from no rule at all, so that just the named ones are set.
        options.rules.reset();
        for (size_t start = 0;;) {
            const size_t comma = rules->find(',', start);
            // For "a,b" the first round takes one character from 0 and moves start to 2. The
            // second finds no comma, and substr cuts the oversized length down to what is left.
            const std::string name = rules->substr(start, comma - start);
            const auto rule = verifyRuleNamed(name);
            if (!rule) {
                std::string known;
                for (int r = 0; r < kVerifyRuleCount; ++r)
                    known +=
                        (r ? ", " : "") + std::string(verifyRuleName(static_cast<VerifyRule>(r)));
                // Called for its message alone: its status 1 is dropped in favour of 2, as for
                // other wrong arguments.
                cliFail("unknown rule '" + name + "'; the rules are " + known);
                return 2;
            }
            options.rules.set(static_cast<size_t>(*rule));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    GCFile* store = cliKeepUntilExit(std::make_unique<GCFile>(*file));
    if (!store->readOk())
        return cliFail("cannot read " + *file + ": " +
                       store->readError().value_or("unknown error"));
    cliNoteDoubtfulBytes(*store, *file);
    const std::vector<VerifyFinding> findings = verifyStore(*store, options);
    size_t errors = 0;
    std::string out;
    for (const VerifyFinding& f : findings) {
        errors += f.severity() == VerifySeverity::Error;
        out += oneField(f.label());
        out += '\t';
        out += verifyRuleName(f.rule);
        out += '\t';
        out += verifySeverityName(f.severity());
        out += '\t';
        out += oneField(f.message);
        out += '\n';
    }
    std::cout << out << std::flush;
    std::cerr << counted(findings.size(), "finding", "findings") << " ("
              << counted(errors, "error", "errors") << ", "
              << counted(findings.size() - errors, "warning", "warnings") << ")\n";
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
