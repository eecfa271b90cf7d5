#include <cstring>
#include <iostream>

#include "Commands.h"
#include "GCFile.h"

namespace {
std::vector<CliCommand>& registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

void printHelp(std::ostream& out) {
    out << "Usage: kinloom-cli COMMAND ARGS...\n\nCommands:\n";
    for (const CliCommand& c : cliCommands())
        out << "  kinloom-cli " << c.name << ' ' << c.usage << "\n      " << c.summary << "\n";
}
}  // namespace

bool registerCliCommand(const CliCommand& command) {
    registry().push_back(command);
    return true;
}

const std::vector<CliCommand>& cliCommands() { return registry(); }

int cliFail(const std::string& message) {
    std::cerr << "kinloom-cli: " << message << "\n";
    return 1;
}

void cliNoteUndefinedBytes(const GCFile& store, const std::string& path) {
    const size_t count = store.undefinedBytes();
    if (count == 0) return;
    std::cerr << "kinloom-cli: " << path << ": " << count
              << (count == 1 ? " byte is" : " bytes are") << " undefined in "
              << store.encodingName() << "; kept unchanged\n";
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
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const CliCommand& c : cliCommands()) {
        if (name != c.name) continue;
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << "usage: kinloom-cli " << c.name << ' ' << c.usage << "\n" << c.summary << "\n";
            return 0;
        }
        return c.run(args);
    }
    return cliFail("unknown command '" + name + "' (try kinloom-cli --help)");
}
