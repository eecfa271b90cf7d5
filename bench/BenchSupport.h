#pragma once
// What the benchmarks share: the generated 100,000-person file they read, and running a program
// (kinloom-cli) as a whole process.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The file the benchmarks read: KINLOOM_BENCH_FILE, or a 100,000-person file generated under
// /tmp when it is missing.
inline const std::string& benchFile() {
    static const std::string path = [] {
        if (const char* given = std::getenv("KINLOOM_BENCH_FILE")) return std::string(given);
        std::string p = "/tmp/kinloom-bench-100k.ged";
        if (!std::filesystem::exists(p)) {
            // The generator lives beside the repository: ../shared/tools.
            auto gen = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                       "shared/tools/gen_gedcom.py";
            std::string cmd =
                "python3 " + gen.string() + " --people 100000 --seed 1 " + p + " 2>/dev/null";
            if (std::system(cmd.c_str()) != 0) std::cerr << "could not generate " << p << "\n";
        }
        return p;
    }();
    return path;
}

// Runs the program with its output thrown away and gives its wait status (0 when it worked);
// *peakKiB, when given, receives its peak resident memory.
inline int runQuietly(const std::vector<std::string>& args, long* peakKiB = nullptr) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    struct rusage usage {};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (peakKiB) *peakKiB = usage.ru_maxrss;
    return status;
}

}  // namespace bench
