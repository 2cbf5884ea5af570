#pragma once

#include <QByteArray>
#include <QString>

namespace tavix {

// Checks the developer password against the expected SHA-256 digest (64 lower-case hex
// characters, a build setting). An empty or malformed digest keeps developer access closed.
class VerifyDevPasswordUseCase final {
public:
    explicit VerifyDevPasswordUseCase(QString expectedDigest);

    bool execute(const QString& text) const;

private:
    QByteArray m_expectedDigest;  // empty when access is closed
};

}  // namespace tavix
