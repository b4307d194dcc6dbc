// Qt's offscreen platform with two side-by-side screens (1280x800 and 1024x768).
#include <QApplication>

#include <filesystem>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Support/Main/EventLoopTurns.h"
#include "Support/TempFolder.h"

int main(int argc, char** argv) {
    qv::testsupport::TempFolder folder;
    // Set before QApplication is built, since Qt picks its platform plugin from QT_QPA_PLATFORM at
    // that point; folder is declared first, so it outlives app and the path handed over stays
    // valid.
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(qv::test::twoScreenOffscreenPlatform(folder.path().string())));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qv::testing::finishEventLoopAfterEachTest();
    const int result = RUN_ALL_TESTS();
    // Runs after the tests and while app still exists, before main returns.
    qv::async::finishLastTurns();
    return result;
}
