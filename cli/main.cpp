/*
 * Runs the command line: picks a command by its name, passes it the remaining arguments and
 * returns its status. The commands add themselves to one shared registry through static
 * initialisers, so main names none of them. The helpers give them a common way to fail (status 1),
 * show usage (status 2), protect an input file and keep a store alive.
 */
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "Commands.h"
#include "GCFile.h"

namespace {
// A local static is created on first use. Initialisers in different source files run in no fixed
// order, so a vector at namespace scope might not exist yet when the first command registers.
std::vector<CliCommand>& registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

void printHelp(std::ostream& out) {
    out << "Usage: kinloom-cli COMMAND ARGS...\n\nCommands:\n";
    for (const CliCommand& c : cliCommands())
        out << "  kinloom-cli " << c.name << ' ' << c.usage << "\n      " << c.summary << "\n";
    out << "  kinloom-cli --version\n      print the version\n";
}
}  // namespace

bool registerCliCommand(const CliCommand& command) {
    registry().push_back(command);
    return true;
}

const std::vector<CliCommand>& cliCommands() {
    return registry();
}

int cliFail(const std::string& message) {
    std::cerr << "kinloom-cli: " << message << "\n";
    return 1;
}

// Compares resolved paths, so a relative path or a symbolic link matches its target. realpath
// fails for a path that does not exist, so a new output file counts as different.
bool sameFile(const std::string& a, const std::string& b) {
    char ra[PATH_MAX], rb[PATH_MAX];
    return ::realpath(a.c_str(), ra) && ::realpath(b.c_str(), rb) && std::strcmp(ra, rb) == 0;
}

// An empty result means go ahead; a value is the exit status to return, with the message already
// printed.
std::optional<int> refuseOutputOverInput(const std::string& output, const std::string& input) {
    if (!sameFile(output, input)) return std::nullopt;
    return cliFail("the output " + output + " is the input file " + input +
                   "; choose another output");
}

GCFile* cliKeepUntilExit(std::unique_ptr<GCFile> store) {
    // Never destroyed, and reachable to the end, so leak checkers see no leak.
    static auto* kept = new std::vector<std::unique_ptr<GCFile>>;
    if (!store) return nullptr;
    kept->push_back(std::move(store));
    // The pointer leads to the store itself, not into the vector, so it stays valid when the
    // vector grows.
    return kept->back().get();
}

void cliNoteDoubtfulBytes(const GCFile& store, const std::string& path) {
    auto bytes = [](size_t count) { return count == 1 ? " byte is" : " bytes are"; };
    if (const size_t count = store.undefinedBytes())
        std::cerr << "kinloom-cli: " << path << ": " << count << bytes(count) << " undefined in "
                  << store.encodingName() << "; kept unchanged\n";
    if (const size_t count = store.strayUtf8Bytes())
        std::cerr << "kinloom-cli: " << path << ": " << count << bytes(count)
                  << " not valid UTF-8; read as Windows-1252\n";
}

int cliUsage(const CliCommand& command) {
    std::cerr << "usage: kinloom-cli " << command.name << ' ' << command.usage << "\n";
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        printHelp(std::cerr);
        return 2;
    }
    std::string name = argv[1];
    // Tested before the registry, so a command registered under one of these names would not be
    // reached.
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "kinloom-cli " << KINLOOM_VERSION << "\n";
        return 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const CliCommand& c : cliCommands()) {
        if (name != c.name) continue;
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << "usage: kinloom-cli " << c.name << ' ' << c.usage << "\n"
                      << c.summary << "\n";
            if (c.details) std::cout << "\n" << c.details;
            return 0;
        }
        // bad_alloc derives from std::exception, so its handler has to come first to be reached.
        try {
            return c.run(args);
        } catch (const std::bad_alloc&) {
            std::cout.flush();
            return cliFail("out of memory: " + name + " stopped before it finished");
        } catch (const std::exception& e) {
            return cliFail(name + " stopped: " + e.what());
        }
    }
    return cliFail("unknown command '" + name + "' (try kinloom-cli --help)");
}
