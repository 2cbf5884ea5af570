#pragma once

#include "domain/src/entity/value_type.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace tavix {

class EngineStageRunner;

// The engine's status as the connection service sees it: "DISCONNECTED", "CONNECTING" or "CONNECTED".
struct VpnTraffic {
    QString status;
    bool operator==(const VpnTraffic&) const = default;
};

// One outbound that the user may choose.
struct VpnOutboundOption {
    QString tag;
    QString protocol;   // empty for the automatic option
    int delay = 0;      // last URL-test delay in ms; 0 or less when none is known
    bool selected = false;
    bool auto_ = false;
    bool operator==(const VpnOutboundOption&) const = default;

    static constexpr const char* typeName = "VpnOutboundOption";
    static constexpr auto fields()
    {
        using T = VpnOutboundOption;
        return std::tuple{field("tag", &T::tag), field("protocol", &T::protocol), field("delay", &T::delay),
                          field("selected", &T::selected), field("auto", &T::auto_)};
    }
};

// What the connection service needs of the VPN engine.
class VpnEngine {
public:
    virtual ~VpnEngine() = default;

    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<> refreshState() = 0;
    virtual QCoro::Task<> start(QString subUrl, EngineStageRunner& trace) = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual QCoro::Task<> selectOutboundOption(QString tag) = 0;
    virtual QCoro::Task<> refreshOutboundPing() = 0;
};

}  // namespace tavix
