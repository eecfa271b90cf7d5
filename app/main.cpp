// Kinloom's entry point: hands control to the application framework with AppController as the
// application's delegate. Files named on the command line are opened at launch.

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "AppController.h"

namespace {

// --version and --help are answered before Qt starts, so they work without a display.
// Returns the exit status, or -1 to go on.
int answerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kinloom %s\n", KINLOOM_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: kinloom [FILE.ged|FILE.gdz]...\n\n"
                "Opens each FILE in a window of its own; with none, a new document.\n"
                "Qt's own options (such as -platform NAME) are accepted too.\n\n"
                "  --version   print the version and exit\n"
                "  --help      print this help and exit\n\n"
                "The batch commands are in kinloom-cli (kinloom-cli --help).\n");
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = answerInformationOptions(argc, argv); status >= 0) return status;
    AppController& controller = AppController::shared();
    controller.setOpensCommandLineFiles(true);
    controller.setQuitsWithLastWindow(true);
    QApplication::setApplicationName("Kinloom");
    QApplication::setApplicationVersion(KINLOOM_VERSION);
    QApplication::setOrganizationName("Kinloom");
    QApplication::setDesktopFileName("io.github.kinloom.Kinloom");
    return Application::applicationMain(argc, argv, &controller);
}
