/*
 * Runs the gtest suite inside a throwaway X desktop. Listing tests only switches Qt to the
 * offscreen platform. A real run starts a Desktop from the options and exports its environment,
 * and it returns 1 when the desktop does not come up.
 */
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Support/Main/EventLoopTurns.h"

namespace qv::test {

int runDesktopTests(int argc, char** argv, DesktopOptions options) {
    // Listing the tests (ctest's discovery) needs no desktop.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::optional<Desktop> desktop;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        desktop.emplace(options);
        if (!desktop->ready()) {
            std::fprintf(stderr, "the test desktop did not start: %s\n", desktop->error().c_str());
            return 1;
        }
        desktop->exportEnvironment();
    }
    int result = 0;
    {
        QApplication app(argc, argv);  // gone before the X server stops
        ::testing::InitGoogleTest(&argc, argv);
        qv::testing::finishEventLoopAfterEachTest();
        result = RUN_ALL_TESTS();
        // Drains the last pending event-loop turns while the QApplication still exists.
        qv::async::finishLastTurns();
    }
    return result;
}

}  // namespace qv::test
