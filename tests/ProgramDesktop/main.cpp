// A real desktop with a session bus and a tray host for the program's end-to-end tests.
#include "Desktop/Desktop.h"

int main(int argc, char** argv) {
    return qv::test::runDesktopTests(argc, argv, {.sessionBus = true, .tray = true});
}
