// The test program for areas that draw or show windows: a widget application (which is also
// a GUI application), on the offscreen platform unless the caller chose another.
#include <QApplication>

#include <gmock/gmock.h>

#include "Support/Main/EventLoopTurns.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    qv::testing::finishEventLoopAfterEachTest();
    const int result = RUN_ALL_TESTS();
    qv::async::finishLastTurns();
    return result;
}
