#pragma once
// kinloom-cli's commands register themselves here; main() dispatches on the first argument.

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CliCommand {
    const char* name;
    const char* usage;    // arguments after the command name, e.g. "FILE OUT"
    const char* summary;  // one line for --help
    int (*run)(const std::vector<std::string>& args);  // args after the command name
    const char* details = nullptr;                     // more for the command's own --help, or none
};

// Adds a command; used by the static registrars of the command files.
bool registerCliCommand(const CliCommand& command);
const std::vector<CliCommand>& cliCommands();

class GCFile;

// Prints one line on stderr when the file read into store holds bytes that its encoding leaves
// undefined (they are kept and written back unchanged), and one when it holds bytes that are not
// valid UTF-8 in a UTF-8 file (each was read as its Windows-1252 character).
void cliNoteDoubtfulBytes(const GCFile& store, const std::string& path);

// Keeps a store a command read until the process ends, and gives it back (null for null): the
// system takes back its memory at once, where taking millions of lines apart one by one costs a
// tenth of a run.
GCFile* cliKeepUntilExit(std::unique_ptr<GCFile> store);

// Prints "kinloom-cli: message" on stderr and returns the failure exit code.
int cliFail(const std::string& message);
// Prints the usage line of a command on stderr and returns the failure exit code.
int cliUsage(const CliCommand& command);

// Refuses (cliFail, with both names) an output path that names the input file, through links,
// "." or ".." included; nothing when they differ. Writing the output would replace the input.
std::optional<int> refuseOutputOverInput(const std::string& output, const std::string& input);
// Whether both paths name one existing file or folder.
bool sameFile(const std::string& a, const std::string& b);
