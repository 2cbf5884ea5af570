#pragma once

#include "domain/src/entity/value_type.h"
#include "shared/constants/vpn_protocol.h"

#include <QString>

namespace tavix {

// The tunnel order of one connection attempt. The configuration document, the connection
// string and the subscription URL carry credentials: the text form hides them.
struct VpnConfigModel {
    VpnProtocol protocol = VpnProtocol::vless;
    QString config;
    QString ip;
    QString countryCode;
    QString connectionString;
    QString subUrl;
    QString userIp;
    qint64 vpnServerId = 0;
    qint64 countryId = 0;

    bool operator==(const VpnConfigModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "VpnConfigModel";
    static constexpr auto fields()
    {
        using T = VpnConfigModel;
        return std::tuple{field("protocol", &T::protocol),
                          field("config", &T::config, FieldKind::secret),
                          field("ip", &T::ip),
                          field("countryCode", &T::countryCode),
                          field("connectionString", &T::connectionString, FieldKind::secret),
                          field("subUrl", &T::subUrl, FieldKind::secret),
                          field("userIp", &T::userIp),
                          field("vpnServerId", &T::vpnServerId),
                          field("countryId", &T::countryId)};
    }
};

}  // namespace tavix
