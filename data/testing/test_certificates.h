#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavix::testing {

// A CA and a server certificate for 127.0.0.1 and localhost, made at test time with the
// `openssl` command in a temporary folder. Clients trust the CA as an extra CA certificate.
class TestCertificates {
public:
    // Empty (isValid() false) when the certificates could not be made; error() says why.
    static std::shared_ptr<TestCertificates> generate();

    bool isValid() const { return !m_server.isNull() && !m_ca.isNull() && !m_key.isNull(); }
    const QString& error() const { return m_error; }

    const QSslCertificate& caCertificate() const { return m_ca; }
    const QSslCertificate& serverCertificate() const { return m_server; }
    const QSslKey& serverKey() const { return m_key; }
    QString caCertificatePath() const;

private:
    QTemporaryDir m_dir;
    QSslCertificate m_ca;
    QSslCertificate m_server;
    QSslKey m_key;
    QString m_error;
};

}  // namespace tavix::testing
