/*
 * Builds a VPN configuration from a JSON reply, giving a usable value for each member instead of
 * an error. toModel fetches members through member() and passes each to the helper for its target
 * type. The helpers share _string, which turns any JSON value into text before it is trimmed,
 * matched or decoded. Nothing is kept between calls.
 */
#include "data/src/repositories/mapper/vpn_config_data_mapper.h"

#include "data/src/repositories/mapper/lenient_number.h"
#include "shared/json/json_writer.h"
#include "shared/utils/text_codec.h"

#include <QByteArray>
#include <QLocale>

namespace tavix {

namespace {

// A missing key yields Undefined in Qt; turning it into Null lets the isNull tests in toModel
// cover an absent member and an explicit null alike.
QJsonValue member(const QJsonObject& reply, const char* key)
{
    const QJsonValue value = reply.value(QLatin1String(key));
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
           || c == '-' || c == '_';
}

}  // namespace

VpnConfigModel VpnConfigDataMapper::toModel(const QJsonObject& reply)
{
    VpnConfigModel config;
    config.protocol = _parseProtocol(member(reply, "protocol"));
    config.ip = _string(member(reply, "ip"));
    config.countryCode = _string(member(reply, "country_code"));
    config.userIp = _string(member(reply, "user_ip"));

    // An empty text under the first key counts as absent and the second key is tried. A text of
    // spaces only is not empty here, so it is kept and normalizes to "".
    const QJsonValue snake = member(reply, "connection_string");
    config.connectionString =
        _normalizeConnectionString(_string(snake).isEmpty() ? member(reply, "connectionString") : snake);

    // The first key that is not null wins, even with an empty text: "sub_url": "" beside a filled
    // "subUrl" gives "".
    for (const char* key : {"sub_url", "subUrl", "sub_link"}) {
        const QJsonValue value = member(reply, key);
        if (!value.isNull()) {
            config.subUrl = _string(value).trimmed();
            break;
        }
    }

    const QJsonValue encoded = member(reply, "config");
    config.config = encoded.isNull() ? QString() : _parseBase64(_string(encoded));
    config.vpnServerId = _integer(member(reply, "vpn_server_id"));
    config.countryId = _integer(member(reply, "country_id"));
    return config;
}

VpnProtocol VpnConfigDataMapper::_parseProtocol(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined()) {
        return VpnProtocol::singbox;
    }
    const QString word = _string(value).toLower().trimmed();
    if (word == QLatin1String("vless")) {
        return VpnProtocol::vless;
    }
    if (word == QLatin1String("singbox") || word == QLatin1String("sing-box")) {
        return VpnProtocol::singbox;
    }
    // An empty text also ends here, so "" gives shadowsocks although null gives singbox.
    return VpnProtocol::shadowsocks;
}

QString VpnConfigDataMapper::_string(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // A whole number is printed as an integer, so 5.0 gives "5". 1.5 truncates to 1, which
        // differs from 1.5, and takes the shortest floating-point form below.
        if (const auto whole = LenientNumber::truncated(value.toDouble()); whole && double(*whole) == value.toDouble()) {
            return QString::number(*whole);
        }
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return QString::fromUtf8(OrderedJson(value).toJson());
}

QString VpnConfigDataMapper::_normalizeConnectionString(const QJsonValue& value)
{
    const QString text = _string(value).trimmed();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            result += c;
        }
    }
    return result;
}

QString VpnConfigDataMapper::_parseBase64(const QString& text)
{
    if (text.size() % 4 != 0) {
        return {};
    }
    // One byte per UTF-16 unit, so text[i] and bytes[i] stay in step in the check below.
    QByteArray bytes = text.toLatin1();
    qsizetype padding = 0;
    // At most two trailing "=" count as padding. "QUI=" leaves "QUI" to check; in "Q===" the third
    // "=" stays in the checked part and is refused.
    while (padding < 2 && bytes.size() > padding && bytes[bytes.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        if (text[i].unicode() > 127 || !isBase64Character(bytes[i])) {
            return {};
        }
    }
    // The decoder's default alphabet is the standard one, so the URL-safe characters are mapped to
    // it first.
    bytes.replace('-', '+').replace('_', '/');
    const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return {};
    }
    try {
        return decodeUtf8Strict(*decoded);
    } catch (...) {
        return {};
    }
}

// A result of 0 can mean a sent zero or a value that could not be read; callers cannot tell them
// apart.
qint64 VpnConfigDataMapper::_integer(const QJsonValue& value)
{
    if (value.isDouble()) {
        return LenientNumber::truncated(value.toDouble()).value_or(0);
    }
    return LenientNumber::integerLiteral(_string(value)).value_or(0);
}

}  // namespace tavix
