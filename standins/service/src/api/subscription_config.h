#pragma once
#include <QJsonObject>
#include <QList>
#include <QVariantMap>

namespace tavix::standin {

// The engine configuration document behind a subscription URL: a sing-box style JSON with a
// "proxy" selector group over "auto" (URL test) and one outbound per protocol the client shows.
class SubscriptionConfig {
public:
    // The protocol outbounds of one document, each with a port of its own.
    static constexpr int outboundCount = 3;

    // `server` holds the server's domain and id; `secret` is the connection's own credential.
    // The outbounds connect to `ports` on loopback (the stand-in's own listeners), where an
    // engine's URL test finds something that answers; the server's address stays in its domain.
    static QJsonObject build(const QVariantMap& server, const QString& secret, const QList<quint16>& ports);
};

}  // namespace tavix::standin
