// Runs the chooser-list tests, which need an event loop but no window: small enough to build
// and run under ThreadSanitizer on its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
