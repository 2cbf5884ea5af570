#pragma once

#include <QMap>
#include <QString>

namespace tavix {

// Key identifier ("main", "reserve") to the Base64 text of a 32-byte Ed25519 public key.
class EndpointTrustedKeys {
public:
    EndpointTrustedKeys() = default;
    explicit EndpointTrustedKeys(QMap<QString, QString> keys) : m_keys(std::move(keys)) {}

    // The keys of this build (build settings).
    static EndpointTrustedKeys builtIn();

    // The key's Base64 text, or empty when the identifier names no trusted key.
    QString key(const QString& keyId) const;
    bool hasTrustedKeys() const;

private:
    QMap<QString, QString> m_keys;
};

}  // namespace tavix
