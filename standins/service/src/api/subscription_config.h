#pragma once
#include <QJsonObject>
#include <QVariantMap>

namespace tavix::standin {

// The engine configuration document behind a subscription URL: a sing-box style JSON with a
// "proxy" selector group over "auto" (URL test) and one outbound per protocol the client shows.
class SubscriptionConfig {
public:
    // `server` holds the server's ip, domain and id; `secret` is the connection's own credential.
    static QJsonObject build(const QVariantMap& server, const QString& secret);
};

}  // namespace tavix::standin
