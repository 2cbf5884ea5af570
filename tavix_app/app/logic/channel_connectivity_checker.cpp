/*
 * Asks the platform for its active connections and turns the returned names into kinds. A null
 * answer becomes an empty list.
 */
#include "tavix_app/app/logic/channel_connectivity_checker.h"

namespace tavix {

QCoro::Task<QList<ConnectivityKind>> ChannelConnectivityChecker::checkConnectivity()
{
    const QString check = QStringLiteral("check");
    const QVariant answer = co_await m_channel.invokeMethod(check);
    co_return kindsFromNames(answer.toStringList());
}

QList<ConnectivityKind> ChannelConnectivityChecker::kindsFromNames(const QStringList& names)
{
    static const ConnectivityKind known[] = {ConnectivityKind::none,   ConnectivityKind::wifi, ConnectivityKind::ethernet,
                                             ConnectivityKind::mobile, ConnectivityKind::vpn,  ConnectivityKind::bluetooth,
                                             ConnectivityKind::other};
    QList<ConnectivityKind> kinds;
    for (const QString& name : names) {
        // Stays when no known name matches. The result keeps the order, length and duplicates of
        // the input: "wifi", "satellite" gives wifi, other, provided those are the names in use.
        ConnectivityKind kind = ConnectivityKind::other;
        for (const ConnectivityKind candidate : known) {
            if (connectivityKindName(candidate) == name) {
                kind = candidate;
            }
        }
        kinds << kind;
    }
    return kinds;
}

}  // namespace tavix
