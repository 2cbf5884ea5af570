#pragma once

#include "tavix_app/app/logic/vpn/vpn_status.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

namespace tavix {

// What the shell (tray, root view) needs of the VPN service: its status, an orderly disconnect
// and a re-query. The VPN service implements it.
class VpnControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual VPNStatus status() const = 0;
    virtual QCoro::Task<> disconnectRequest() = 0;
    virtual QCoro::Task<> refreshState() = 0;

signals:
    void statusChanged();
};

}  // namespace tavix
