// Proves the shared desktop fixture with everything it can start.
#include "Desktop/Desktop.h"

int main(int argc, char** argv) {
    return qv::test::runDesktopTests(argc, argv, {.notifications = true, .tray = true});
}
