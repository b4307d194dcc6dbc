#include <gtest/gtest.h>

#include <QGuiApplication>

// The faces draw text, images and icons: they need a GUI application, and the offscreen
// platform is all they need.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
