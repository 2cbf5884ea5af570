#pragma once

#include "domain/src/entity/vpn_config_model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tavix {

// The start reply to a tunnel order. Lenient: no member fails it; a member that does not read
// gives its empty value.
class VpnConfigDataMapper {
public:
    static VpnConfigModel toModel(const QJsonObject& reply);

    // Null gives singbox; else the lower-cased, trimmed text: vless, singbox or sing-box, and
    // shadowsocks for anything else.
    static VpnProtocol _parseProtocol(const QJsonValue& value);
    // Null gives ""; a string as it is; another value its text form (a number its digits).
    static QString _string(const QJsonValue& value);
    // Trimmed, then every run of white space removed.
    static QString _normalizeConnectionString(const QJsonValue& value);
    // Base64 in either alphabet (length a multiple of four, padded), then strict UTF-8; "" on
    // any failure.
    static QString _parseBase64(const QString& text);
    // A number truncated toward zero; a text as a decimal or 0x integer literal; else 0. Values
    // outside the 64-bit range give 0.
    static qint64 _integer(const QJsonValue& value);
};

}  // namespace tavix
