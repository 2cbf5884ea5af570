/*
 * Builds a small private PKI on disk and turns it into a Qt TLS server configuration. ensure()
 * calls create() when a needed file is missing; create() makes a CA key and self-signed
 * certificate, then a localhost certificate signed by that CA, and writes them as PEM.
 * serverConfiguration() reads the server pair back from disk, so ensure() has to run first.
 * Failures caught by check() surface as std::runtime_error.
 */
#include "standins/service/src/security/certificate_authority.h"

#include <QFile>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>
#include <functional>
#include <memory>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace tavix::standin {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("certificate setup failed: ") + what);
    }
}

// The curve is tied to serverConfiguration(), which loads the key as QSsl::Ec; another key type
// needs a change there too.
PKey newKey()
{
    PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
    check(key != nullptr, "key generation");
    return key;
}

// The context gives OpenSSL both certificates: "hash" derives the identifier from the subject's
// public key, which must already be set, and "keyid" copies the identifier from the issuer's
// certificate. X509_add_ext stores a copy, so the local extension is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Returns an unsigned certificate without an issuer name; the caller sets the issuer and
// extensions and signs last, since the signature covers them all.
Cert newCertificate(EVP_PKEY* key, const char* commonName, long days)
{
    Cert cert(X509_new(), &X509_free);
    check(cert != nullptr, "certificate");
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the DER integer within 16 bytes: a first byte of 0xff becomes
    // 0x7f and needs no leading zero byte to stay positive.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour in the past lets clients with a slightly slow clock accept a fresh
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // The product is a long, which may be 32 bits wide: 3650 days give 315,360,000 seconds and
    // fit.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("TavixVPN stand-in"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

QByteArray pem(const std::function<int(BIO*)>& write)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    check(write(bio.get()) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data pointer belongs to the BIO, so the bytes are copied before the BIO is freed on
    // return.
    return QByteArray(data, static_cast<qsizetype>(size));
}

void writeFile(const QString& path, const QByteArray& bytes, bool secret)
{
    // QSaveFile writes to a temporary file and replaces the target at commit(), which also reports
    // an earlier failed write. A failure therefore leaves the previous file in place.
    QSaveFile file(path);
    check(file.open(QIODevice::WriteOnly), "open for writing");
    if (secret) {
        // Set before the key bytes are written, not afterwards.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    file.write(bytes);
    check(file.commit(), "write");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "read");
    return file.readAll();
}

}  // namespace

CertificateAuthority::CertificateAuthority(QString dataDir) : m_dataDir(std::move(dataDir)) {}

QString CertificateAuthority::path(const char* name) const
{
    return m_dataDir + QLatin1Char('/') + QLatin1String(name);
}

QString CertificateAuthority::caPath() const
{
    return path("ca.pem");
}

void CertificateAuthority::ensure()
{
    // One missing file remakes the whole set, CA included, so clients holding the earlier ca.pem
    // need the new one.
    if (!QFile::exists(caPath()) || !QFile::exists(path("server.pem")) || !QFile::exists(path("server.key"))) {
        create();
    }
}

void CertificateAuthority::create() const
{
    PKey caKey = newKey();
    Cert ca = newCertificate(caKey.get(), "TavixVPN stand-in CA", 3650);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    // pathlen:0 lets this CA sign end certificates but no further CA below it.
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must precede the server's authority key identifier, which is copied from this one.
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "CA signature");

    PKey serverKey = newKey();
    Cert server = newCertificate(serverKey.get(), "localhost", 825);
    // The issuer must equal the CA's subject, or clients cannot build the chain.
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // Clients match the host they dial against these entries; a new host name or address has to be
    // added here.
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid");
    check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

    writeFile(path("ca.key"), pem([&](BIO* bio) {
                  return PEM_write_bio_PrivateKey(bio, caKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
              }),
              true);
    writeFile(path("server.key"), pem([&](BIO* bio) {
                  return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
              }),
              true);
    writeFile(path("server.pem"), pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); }), false);
    // Written last: if a first run stops earlier, ca.pem is absent and the next ensure() starts
    // over.
    writeFile(caPath(), pem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); }), false);
}

QSslConfiguration CertificateAuthority::serverConfiguration() const
{
    const QSslCertificate certificate(readFile(path("server.pem")), QSsl::Pem);
    const QSslKey key(readFile(path("server.key")), QSsl::Ec, QSsl::Pem);
    // Qt reports unreadable PEM as null objects, not as an exception, hence the explicit test.
    check(!certificate.isNull() && !key.isNull(), "load server certificate");
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // The server asks clients for no certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

}  // namespace tavix::standin
