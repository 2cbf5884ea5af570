#pragma once
#include <QString>

namespace tavix::standin {

// Salted slow password hashes (PBKDF2-HMAC-SHA256 through OpenSSL), stored as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" with Base64 parts.
class PasswordHasher {
public:
    explicit PasswordHasher(int iterations = 120000);

    QString hash(const QString& password) const;
    // Constant-time comparison; false for a malformed stored text.
    bool verify(const QString& password, const QString& stored) const;

private:
    static QByteArray derive(const QString& password, const QByteArray& salt, int iterations);

    int m_iterations;
};

}  // namespace tavix::standin
