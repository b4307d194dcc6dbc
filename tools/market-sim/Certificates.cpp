/*
 * Keeps a self-signed P-256 test authority and a localhost server certificate in a state folder,
 * reusing what is valid and regenerating what is missing, stale, mismatched or not issued by that
 * authority. ensureCertificates reads the PEM files through readFile, readCertificate and readKey,
 * then judges them with fresh and the OpenSSL key and issuer checks. A rebuilt authority always
 * brings a new server certificate through makeServer; a valid authority only gets its server
 * certificate reissued when needed. OpenSSL handles are owned by unique_ptr aliases whose deleters
 * call the matching free function. Every file goes through writeFile, which writes an owner-only
 * temporary file and renames it over the target.
 */
#include "Certificates.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace sim {
namespace {

// Lets unique_ptr call the matching OpenSSL free function, so each handle is released on every
// exit, including the exceptions thrown by fail.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// One day in seconds, the unit of every validity offset and of the one-week freshness margin.
constexpr long day = 24L * 3600;

// Every failure surfaces as std::runtime_error with a common prefix, as the header promises.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("certificates: " + what); }

// Throws instead of returning a null handle, so callers never check the key.
Pkey newKey() {
    Pkey key(EVP_EC_gen("P-256"));
    if (!key) fail("cannot generate a key");
    return key;
}

// Issuer and subject are set in the context because the key identifier extensions need them:
// "hash" is computed from the subject's public key and "keyid:always" takes the issuer's subject
// key identifier.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1) fail("cannot add an extension");
    X509_EXTENSION_free(ext);
}

// Fills only the fields the authority and server certificates share; issuer, extensions and
// signature are left to the caller, so the result is still unsigned.
Cert newCertificate(EVP_PKEY* key, const char* commonName, long validDays) {
    Cert cert(X509_new());
    if (!cert) fail("cannot make a certificate");
    // Version value 2 means an X.509 v3 certificate, which is needed for the extensions added
    // later.
    X509_set_version(cert.get(), 2);
    std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> serial(BN_new());
    // 120 random bits give a non-negative serial well under the 20-octet limit and make a repeat
    // between regenerations unlikely.
    BN_rand(serial.get(), 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
    // Backdated one day so a client clock slightly behind still accepts it; with validDays 365 the
    // window spans 366 days.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -day);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validDays * day);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Quillaven market-sim"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    return cert;
}

// PEM text is built in a memory BIO and copied into the string before the BIO is freed at the end
// of the scope.
std::string pemOf(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string pemOf(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase, so the 0600 file mode is the key's only protection.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Written whole under a temporary name, owner-only from the start, then renamed.
void writeFile(const QString& path, const std::string& data) {
    // Encoded in the local file name encoding for the POSIX calls below.
    QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".tmp";
    ::unlink(temporary.constData());
    // A temporary file left by an interrupted run is unlinked first because O_EXCL would otherwise
    // refuse it; O_NOFOLLOW refuses a symbolic link at that name, and mode 0600 applies from
    // creation.
    int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write " + path.toStdString());
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes at done; a result of 0 or an
    // error removes the temporary file and throws.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.constData());
            fail("cannot write " + path.toStdString());
        }
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // The rename replaces the target in one step, so the old file stays whole until the new one is
    // complete and synced.
    if (::rename(temporary.constData(), target.constData()) != 0) fail("cannot write " + path.toStdString());
}

// A missing or unreadable file yields an empty string, which the PEM readers turn into a null
// handle, sending the caller down the regenerate path.
std::string readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Only the first certificate is read; for server.pem that is the server's own, ahead of the
// appended authority. Null when nothing parses.
Cert readCertificate(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

Pkey readKey(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

// Still valid a week from now.
bool fresh(X509* cert) {
    // X509_cmp_time is positive only when notAfter lies after weekAhead, so a 365-day certificate
    // is renewed once fewer than 7 days remain; an unreadable time gives 0 and counts as stale.
    time_t weekAhead = time(nullptr) + 7 * day;
    return X509_cmp_time(X509_get0_notAfter(cert), &weekAhead) > 0;
}

// Issues a new key and a one-year certificate signed by the authority, valid for localhost and
// both loopback addresses and limited to TLS server use.
void makeServer(X509* ca, EVP_PKEY* caKey, const CertificateFiles& files) {
    Pkey key = newKey();
    Cert cert = newCertificate(key.get(), "localhost", 365);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca));
    addExtension(cert.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), ca, NID_key_usage, "critical,digitalSignature");
    addExtension(cert.get(), ca, NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), ca, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    addExtension(cert.get(), ca, NID_subject_key_identifier, "hash");
    // keyid:always needs the issuer to carry a subject key identifier, which the authority gets
    // when it is made.
    addExtension(cert.get(), ca, NID_authority_key_identifier, "keyid:always");
    if (X509_sign(cert.get(), caKey, EVP_sha256()) <= 0) fail("cannot sign the server certificate");
    writeFile(files.serverKey, pemOf(key.get()));
    // The chain is server certificate first, then authority, so a server loading this file
    // presents both.
    writeFile(files.serverCertificate, pemOf(cert.get()) + pemOf(ca));
}

}  // namespace

// Makes the folder owner-only (0700) before anything is written, then returns absolute paths after
// making sure every file in them is usable.
CertificateFiles ensureCertificates(const QString& stateDir) {
    QDir().mkpath(stateDir);
    QFile::setPermissions(stateDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Absolute paths keep the returned names valid if the working directory changes later.
    const QString dir = QFileInfo(stateDir).absoluteFilePath();
    CertificateFiles files{dir + "/ca.pem", dir + "/server.pem", dir + "/server-key.pem"};
    const QString caKeyPath = dir + "/ca-key.pem";

    Cert ca = readCertificate(readFile(files.caCertificate));
    Pkey caKey = readKey(readFile(caKeyPath));
    // The authority is rebuilt when either file is missing or unparseable, when it ends within a
    // week, or when the key does not match the certificate.
    if (!ca || !caKey || !fresh(ca.get()) || X509_check_private_key(ca.get(), caKey.get()) != 1) {
        caKey = newKey();
        ca = newCertificate(caKey.get(), "Quillaven market-sim test CA", 3650);
        // Self-signed: its issuer is its own subject, and it is signed with its own key below.
        X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
        // pathlen:0 lets it sign end-entity certificates only, never further authorities.
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
        if (X509_sign(ca.get(), caKey.get(), EVP_sha256()) <= 0) fail("cannot sign the authority");
        writeFile(caKeyPath, pemOf(caKey.get()));
        writeFile(files.caCertificate, pemOf(ca.get()));
        // A new authority makes any earlier server certificate unverifiable, so one is always
        // reissued here.
        makeServer(ca.get(), caKey.get(), files);
        return files;
    }

    Cert server = readCertificate(readFile(files.serverCertificate));
    Pkey serverKey = readKey(readFile(files.serverKey));
    // The server certificate is reissued from the existing authority when its files are missing,
    // stale or mismatched, or when X509_check_issued does not accept it as issued by this
    // authority.
    if (!server || !serverKey || !fresh(server.get()) || X509_check_private_key(server.get(), serverKey.get()) != 1 ||
        X509_check_issued(ca.get(), server.get()) != X509_V_OK)
        makeServer(ca.get(), caKey.get(), files);
    return files;
}

}  // namespace sim
