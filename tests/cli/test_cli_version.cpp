// kinloom-cli --version: the version CMake's project() names, on standard output, exit 0.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "CliRunner.h"

namespace fs = std::filesystem;

TEST(CliVersion, PrintsTheProjectVersionAndNothingElse) {
    const fs::path dir =
        fs::temp_directory_path() / ("kinloom-cli-version-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const clitest::CliRun run = clitest::runCli(dir, {"--version"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, std::string("kinloom-cli ") + KINLOOM_VERSION + "\n");
    EXPECT_EQ(run.err, "");
    // The command list names it too.
    const clitest::CliRun help = clitest::runCli(dir, {"--help"});
    EXPECT_NE(help.out.find("kinloom-cli --version\n"), std::string::npos) << help.out;
    fs::remove_all(dir);
}
