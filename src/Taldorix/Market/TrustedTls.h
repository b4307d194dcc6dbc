#pragma once

// The TLS settings every connection of the program verifies its peer with.

#include <string>

class QSslConfiguration;

namespace qv::market {

// Peer verification on, trusting the system's authorities and, when `extraCaFile` names one,
// the PEM certificates in it besides them (never instead). The system's list is parsed once
// per process: an extra file turns off Qt's lazy lookup, and the list costs a few hundred
// milliseconds of CPU and a few megabytes each time it is read.
QSslConfiguration verifyingTls(const std::string& extraCaFile);

}  // namespace qv::market
