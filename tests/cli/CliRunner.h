#pragma once
// Runs kinloom-cli as a user's shell would: standard output through a pipe (so "/dev/stdout"
// is a pipe, as in a script), standard error into a file, no standard input.

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace clitest {

struct CliRun {
    int code;  // the exit status; -1 when the program did not exit (a signal)
    std::string out, err;
    int errLines() const { return static_cast<int>(std::count(err.begin(), err.end(), '\n')); }
    // The last line of standard error, without its line feed.
    std::string lastErrLine() const {
        std::string e = err;
        if (!e.empty() && e.back() == '\n') e.pop_back();
        return e.substr(e.rfind('\n') == std::string::npos ? 0 : e.rfind('\n') + 1);
    }
};

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// shellPrefix runs first in the same shell, e.g. "ulimit -v 100000;"; launcher runs the program,
// e.g. "setpriv ...".
inline CliRun runCli(const std::filesystem::path& scratch, const std::vector<std::string>& args,
                     const std::string& shellPrefix = "", const std::string& launcher = "") {
    const std::filesystem::path errFile = scratch / ".cli-stderr";
    std::string cmd = shellPrefix + " exec " + launcher + " " + shellQuoted(KINLOOM_CLI);
    for (const std::string& a : args) cmd += " " + shellQuoted(a);
    cmd += " </dev/null 2>" + shellQuoted(errFile.string());
    CliRun run{-1, {}, {}};
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = testsupport::slurp(errFile);
    std::filesystem::remove(errFile);
    return run;
}

}  // namespace clitest
