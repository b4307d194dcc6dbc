/*
 * Runs every Google Test and Google Mock case inside the QApplication that widgets need.
 */
#include <gmock/gmock.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
