/*
 * Runs the desktop test suite with the given arguments and returns its exit status.
 */
#include "Desktop/Desktop.h"

int main(int argc, char** argv) { return qv::test::runDesktopTests(argc, argv); }
