/*
 * Builds one JSON configuration in which a selector, a URL test and three protocol outbounds refer
 * to each other by tag. All credentials are derived from the one secret passed in, and the tags
 * and TLS name come from the server's domain, so equal arguments give an equal document. The
 * function keeps no state and reads nothing but its arguments.
 */
#include "standins/service/src/api/subscription_config.h"

#include <QJsonArray>
#include <QUuid>

namespace tavix::standin {

QJsonObject SubscriptionConfig::build(const QVariantMap& server, const QString& secret, const QList<quint16>& ports)
{
    const QString loopback = QStringLiteral("127.0.0.1");
    // A list that is too short gives port 0 for the missing places instead of reading past its
    // end; with two ports, the shadowsocks outbound gets 0. The order in the list matters: vless,
    // trojan, shadowsocks.
    const auto port = [&ports](int index) { return index < ports.size() ? int(ports[index]) : 0; };
    const QString domain = server.value(QStringLiteral("domain")).toString();
    // A version 5 UUID is a hash of its input, so the same secret yields the same UUID each time
    // and it need not be stored beside the secret.
    const QString uuid = QUuid::createUuidV5(QUuid(), secret).toString(QUuid::WithoutBraces);
    // Takes the part before the first dash: a domain starting with "de-07" gives "de" and the tag
    // "vless-de". A domain without a dash is used whole.
    const QString country = domain.section(QLatin1Char('-'), 0, 0);
    const QString vlessTag = QStringLiteral("vless-") + country;
    const QString trojanTag = QStringLiteral("trojan-") + country;
    const QString ssTag = QStringLiteral("shadowsocks-") + country;
    // The outbounds dial loopback, so this is where the server's domain enters the TLS handshake.
    const QJsonObject tls{{QStringLiteral("enabled"), true}, {QStringLiteral("server_name"), domain}};
    // These tags must equal the "tag" values of the outbounds below, as groups find their members
    // by name. The list is kept apart from selectable because the URL test should compare only the
    // protocols, while the selector also offers "auto" and "direct".
    const QJsonArray members{vlessTag, trojanTag, ssTag};
    QJsonArray selectable{QStringLiteral("auto")};
    for (const QJsonValue& tag : members) {
        selectable.push_back(tag);
    }
    selectable.push_back(QStringLiteral("direct"));
    // The shadowsocks method takes a 16-byte key in base64, which is 24 characters: 22 that carry
    // data and the padding "==". So the first 22 characters of the secret are cut out and padded,
    // which asks for a secret at least that long and made of base64 characters. Trojan uses the
    // whole secret as its password.
    const QJsonArray outbounds{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("selector")},
                    {QStringLiteral("tag"), QStringLiteral("proxy")},
                    {QStringLiteral("outbounds"), selectable},
                    {QStringLiteral("default"), QStringLiteral("auto")}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("urltest")},
                    {QStringLiteral("tag"), QStringLiteral("auto")},
                    {QStringLiteral("outbounds"), members},
                    {QStringLiteral("url"), QStringLiteral("https://www.gstatic.com/generate_204")},
                    {QStringLiteral("interval"), QStringLiteral("3m")}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("vless")},
                    {QStringLiteral("tag"), vlessTag},
                    {QStringLiteral("server"), loopback},
                    {QStringLiteral("server_port"), port(0)},
                    {QStringLiteral("uuid"), uuid},
                    {QStringLiteral("flow"), QStringLiteral("xtls-rprx-vision")},
                    {QStringLiteral("tls"), tls}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("trojan")},
                    {QStringLiteral("tag"), trojanTag},
                    {QStringLiteral("server"), loopback},
                    {QStringLiteral("server_port"), port(1)},
                    {QStringLiteral("password"), secret},
                    {QStringLiteral("tls"), tls}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("shadowsocks")},
                    {QStringLiteral("tag"), ssTag},
                    {QStringLiteral("server"), loopback},
                    {QStringLiteral("server_port"), port(2)},
                    {QStringLiteral("method"), QStringLiteral("2022-blake3-aes-128-gcm")},
                    {QStringLiteral("password"), secret.left(22) + QStringLiteral("==")}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("direct")}, {QStringLiteral("tag"), QStringLiteral("direct")}},
    };
    // Both the DNS detour and the route's final rule name the "proxy" selector, so renaming that
    // tag means changing three places. With auto_route the tun device captures the system's
    // traffic; auto_detect_interface binds outgoing connections to the real network interface so
    // that they do not loop back into the tunnel.
    return {{QStringLiteral("log"), QJsonObject{{QStringLiteral("level"), QStringLiteral("info")}}},
            {QStringLiteral("dns"),
             QJsonObject{{QStringLiteral("servers"),
                          QJsonArray{QJsonObject{{QStringLiteral("tag"), QStringLiteral("remote")},
                                                 {QStringLiteral("address"), QStringLiteral("1.1.1.1")},
                                                 {QStringLiteral("detour"), QStringLiteral("proxy")}}}}}},
            {QStringLiteral("inbounds"),
             QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("tun")},
                                    {QStringLiteral("tag"), QStringLiteral("tun-in")},
                                    {QStringLiteral("address"), QJsonArray{QStringLiteral("172.19.0.1/30")}},
                                    {QStringLiteral("auto_route"), true},
                                    {QStringLiteral("strict_route"), true}}}},
            {QStringLiteral("outbounds"), outbounds},
            {QStringLiteral("route"),
             QJsonObject{{QStringLiteral("final"), QStringLiteral("proxy")}, {QStringLiteral("auto_detect_interface"), true}}}};
}

}  // namespace tavix::standin
