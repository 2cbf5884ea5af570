#pragma once

#include "domain/src/entity/traffic_quota_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

namespace tavix {

// What the VPN store needs of the signed-in account: the signed-in flag, the traffic quota and
// the two reloads after a disconnect. The account service implements it.
class VpnAccount : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAuth() const = 0;
    virtual TrafficQuotaModel trafficQuota() const = 0;
    // True when the quota was loaded.
    virtual QCoro::Task<bool> fetchTrafficQuota() = 0;
    virtual QCoro::Task<> fetchPersonalInfo() = 0;

signals:
    // The signed-in flag or the quota changed.
    void changed();
};

}  // namespace tavix
