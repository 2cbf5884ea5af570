#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tavix {

class SecureStore;

// The client-log device identity in the secure store: the device id and the highest sequence
// number reserved so far.
class ClientLogIdentityDataSource {
public:
    static inline const QString itemName = QStringLiteral("client_log_identity_v1");

    struct Identity {
        QString deviceId;
        qint64 seq = 0;
        bool operator==(const Identity&) const = default;
    };

    explicit ClientLogIdentityDataSource(std::shared_ptr<SecureStore> secureStore);

    // Nothing when the item is absent; an invalid item fails with "Invalid client log identity".
    QCoro::Task<std::optional<Identity>> read();
    QCoro::Task<> save(QString deviceId, qint64 seq);

private:
    std::shared_ptr<SecureStore> m_secureStore;
};

}  // namespace tavix
