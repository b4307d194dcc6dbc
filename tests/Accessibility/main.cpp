#include <cstdlib>

#include "Desktop/Desktop.h"

int main(int argc, char** argv) {
    // Qt's bridge speaks on the accessibility bus without waiting for a screen reader to ask.
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    return qv::test::runDesktopTests(argc, argv, {.accessibility = true});
}
