#pragma once

#include "shared/async/timer_service.h"
#include "tavix_app/app/logic/vpn/vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_status.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavix {

// The outbound picker's rules, and its refresh: one latency test at a time, the icon turning
// for at least one turn.
class OutboundPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
public:
    static constexpr std::chrono::milliseconds turn{700};

    using Ping = std::function<QCoro::Task<>()>;

    OutboundPickerModel(TimerService& timers, Ping ping, QObject* parent = nullptr);

    static bool isShown(VPNStatus state, const QList<VpnOutboundOption>& options);
    // The first selected entry, else the first.
    static int selectedIndex(const QList<VpnOutboundOption>& options);
    static QString labelFor(const VpnOutboundOption& option, const QString& autoLabel);

    bool isRefreshing() const { return m_isRefreshing; }
    // Drops a tap while a refresh runs; a failure goes on to the caller after the icon is reset.
    QCoro::Task<> refresh();

signals:
    void isRefreshingChanged();

private:
    void setRefreshing(bool value);

    TimerService& m_timers;
    Ping m_ping;
    bool m_isRefreshing = false;
};

}  // namespace tavix
