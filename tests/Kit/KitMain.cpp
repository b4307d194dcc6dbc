#include <gtest/gtest.h>

#include <QApplication>

#include "Platform/Appearance.h"

// The kit's widgets need a widget application; the offscreen platform is all they need. The
// appearance is pinned so no test depends on the desktop it runs on.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::Appearance::setOverride(qv::Appearance{});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
