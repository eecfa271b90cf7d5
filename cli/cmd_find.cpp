/*
 * Looks people up by name in one file and prints each match as a tab-separated line: label field,
 * full name, birth date and death date. The arguments are split into a file and a query, a
 * NameSearchIndex is built over the whole store for that single query, and the matches are printed
 * in the order it returns them.
 */
#include <iostream>
#include <memory>

#include "Commands.h"
#include "GCFile.h"
#include "INDI.h"
#include "NameSearch.h"

namespace {

int runFind(const std::vector<std::string>& args);

const CliCommand command{
    "find", "FILE WORDS... [--sounds-like]",
    "list the people whose names hold every word (at the start of a name word; with "
    "--sounds-like, surnames also by Daitch-Mokotoff Soundex), one a line",
    runFind};

// One person is one line of tab-separated fields: a TAB or line break in a name or date would
// break it, so each becomes a blank.
std::string oneField(std::string text) {
    for (char& ch : text)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    return text;
}

int runFind(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    std::string words;
    bool soundsLike = false, anyWord = false, literal = false;
    // The first plain argument is the file and the later ones are words. After "--" nothing is
    // read as an option, so "tree.ged -- --sounds-like" searches for that text itself.
    for (const std::string& arg : args) {
        if (!literal && arg == "--sounds-like") {
            soundsLike = true;
        } else if (!literal && arg == "--") {
            literal = true;
        } else if (!literal && arg.rfind("--", 0) == 0) {
            return cliUsage(command);
        } else if (!file) {
            file = arg;
        } else {
            // Words are joined by one blank: "john" and "smith" become "john smith". anyWord
            // records that an argument was given, even an empty one, which words.empty() could not
            // tell.
            words += (anyWord ? " " : "") + arg;
            anyWord = true;
        }
    }
    if (!file || !anyWord) return cliUsage(command);
    GCFile* store = cliKeepUntilExit(std::make_unique<GCFile>(*file));
    if (!store->readOk())
        return cliFail("cannot read " + *file + ": " +
                       store->readError().value_or("unknown error"));
    cliNoteDoubtfulBytes(*store, *file);
    const NameSearchIndex index(*store);
    std::string out;
    for (const IndiPtr& person : index.find(words, soundsLike)) {
        out += oneField(person->fieldValue());
        out += '\t';
        out += oneField(person->fullName());
        out += '\t';
        // A missing date becomes an empty field, so a line keeps its four fields and the death
        // date stays in the last one.
        out += oneField(person->birthDateText().value_or(""));
        out += '\t';
        out += oneField(person->deathDateText().value_or(""));
        out += '\n';
    }
    std::cout << out << std::flush;
    return 0;
}

bool registered = registerCliCommand(command);

}  // namespace
