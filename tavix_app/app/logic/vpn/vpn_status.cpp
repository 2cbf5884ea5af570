/*
 * Turns a VPN status into its enumerator's name through Qt's meta-object data.
 */
#include "tavix_app/app/logic/vpn/vpn_status.h"

#include <QMetaEnum>

namespace tavix {

QString vpnStatusName(VPNStatus status)
{
    return QString::fromLatin1(QMetaEnum::fromType<VPNStatus>().valueToKey(static_cast<int>(status)));
}

}  // namespace tavix
