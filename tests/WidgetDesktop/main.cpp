// A real X desktop (Xvfb and openbox) for the widget's end-to-end test.
#include "Desktop/Desktop.h"

int main(int argc, char** argv) { return qv::test::runDesktopTests(argc, argv); }
