// Kinloom's entry point: hands control to the application framework with AppController as the
// application's delegate. Files named on the command line are opened at launch.

#include <QApplication>

#include "AppController.h"

int main(int argc, char** argv) {
    AppController& controller = AppController::shared();
    controller.setOpensCommandLineFiles(true);
    controller.setQuitsWithLastWindow(true);
    QApplication::setApplicationName("Kinloom");
    QApplication::setOrganizationName("Kinloom");
    QApplication::setDesktopFileName("kinloom");
    return Application::applicationMain(argc, argv, &controller);
}
