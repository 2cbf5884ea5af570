#pragma once
#include <QSslConfiguration>
#include <QString>

namespace tavix::standin {

// The local CA and the server certificate (for localhost, 127.0.0.1 and ::1). Both are made
// on first start in the data folder and reused afterwards; clients are given ca.pem.
class CertificateAuthority {
public:
    explicit CertificateAuthority(QString dataDir);

    // Loads or creates the files; throws std::runtime_error when that fails.
    void ensure();
    QString caPath() const;
    QSslConfiguration serverConfiguration() const;

private:
    void create() const;
    QString path(const char* name) const;

    QString m_dataDir;
};

}  // namespace tavix::standin
