#include "Taldorix/Market/TrustedTls.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

namespace qv::market {
namespace {

const QList<QSslCertificate>& systemAuthorities() {
    static const QList<QSslCertificate> list = QSslConfiguration::systemCaCertificates();
    return list;
}

}  // namespace

QSslConfiguration verifyingTls(const std::string& extraCaFile) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!extraCaFile.empty()) {
        // Read every time: a test's service may put a new authority at the same path.
        const auto extra = QSslCertificate::fromPath(QString::fromStdString(extraCaFile), QSsl::Pem);
        tls.setCaCertificates(systemAuthorities() + extra);
    }
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}

}  // namespace qv::market
