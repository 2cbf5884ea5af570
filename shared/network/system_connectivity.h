#pragma once

#include "shared/platform/connectivity_kind.h"

#include <QList>
#include <QObject>

#include <memory>

namespace tavix {

class NetlinkRouteMonitor;

// The system's present connection kinds and their changes. On Linux it reads the kernel's links
// and routes itself; elsewhere it asks QNetworkInformation. Mapped by connectivityFromSystem:
// where the system gives no answer the kind is `other`, which counts as connected.
class SystemConnectivity final : public QObject {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject* parent = nullptr);
    ~SystemConnectivity() override;

    QList<ConnectivityKind> kinds() const { return m_kinds; }

signals:
    void kindsChanged(const QList<ConnectivityKind>& kinds);

private:
    void update(QList<ConnectivityKind> kinds);

    QList<ConnectivityKind> m_kinds;
#ifdef Q_OS_LINUX
    std::unique_ptr<NetlinkRouteMonitor> m_monitor;
#endif
};

}  // namespace tavix
