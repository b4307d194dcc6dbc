#include <gtest/gtest.h>

#include <QGuiApplication>

// The entry views draw text and images: a GUI application on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLAVEN_RESOURCES", QUILLAVEN_RESOURCES);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
