// The widget host's tests on a real desktop with a private session bus.
#include "Desktop/Desktop.h"

int main(int argc, char** argv) { return qv::test::runDesktopTests(argc, argv, {.sessionBus = true}); }
