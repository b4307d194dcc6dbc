#pragma once

// The program's modes other than the widget host, each a function that returns the exit
// status. They print to the given streams so tests can run them in process.

#include <iosfwd>
#include <string>
#include <vector>

namespace qv::widgets {

// Any argument equal to "--verify-snapshot-access", in any position.
bool wantsSnapshotCheck(const std::vector<std::string>& arguments);

// The check: confines the process as the widget mode does, then prints the report. Exit 0.
int runSnapshotCheck(std::ostream& out);

// "--list-extensions": the registered host entries. Exit 0.
int runListing(std::ostream& out);

// "--render KIND FAMILY OUT.png": the current entry of one widget as a PNG (two pixels per
// point, the desktop's appearance). Needs a QGuiApplication. Exit 0, or 2 with a message.
int runRender(const std::vector<std::string>& arguments, std::ostream& err);

// The folders the sandbox opens for reading: the bundle around this program and the
// resource folders.
std::vector<std::string> bundleFolders();

}  // namespace qv::widgets
