// The test program for areas on an event loop (store, market client, live pipeline): one
// application object shared by every test, as in the program.
#include <QCoreApplication>

#include <gmock/gmock.h>

#include "Support/Main/EventLoopTurns.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    qv::testing::finishEventLoopAfterEachTest();
    const int result = RUN_ALL_TESTS();
    qv::async::finishLastTurns();
    return result;
}
