#pragma once

#include <QString>

namespace sim {

// The files of the test authority and the server's certificate in the state folder.
struct CertificateFiles {
    QString caCertificate;      // ca.pem: what clients trust
    QString serverCertificate;  // server.pem: the server's certificate, then the authority's
    QString serverKey;          // server-key.pem (0600)
};

// Makes a P-256 test authority and a server certificate for localhost, 127.0.0.1 and ::1
// on first start; later starts reuse them (a server certificate near its end is renewed
// from the same authority). Throws std::runtime_error.
CertificateFiles ensureCertificates(const QString& stateDir);

}  // namespace sim
