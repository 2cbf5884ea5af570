/*
 * Decides when the outbound picker is visible, which entry is marked and how entries read, and
 * runs the latency refresh. The rules are static functions of their arguments, while refresh is a
 * coroutine that uses m_isRefreshing both as its lock and as the state shown to QML.
 */
#include "tavix_app/app/home/outbound_picker_model.h"

#include "shared/async/when_all.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace tavix {

OutboundPickerModel::OutboundPickerModel(TimerService& timers, Ping ping, QObject* parent)
    : QObject(parent), m_timers(timers), m_ping(std::move(ping))
{
}

bool OutboundPickerModel::isShown(VPNStatus state, const QList<VpnOutboundOption>& options)
{
    return state == VPNStatus::connected && !options.isEmpty();
}

int OutboundPickerModel::selectedIndex(const QList<VpnOutboundOption>& options)
{
    const auto found = std::find_if(options.cbegin(), options.cend(), [](const auto& o) { return o.selected; });
    // An empty list also gives 0, which is then no valid position, so check for entries before
    // indexing.
    return found == options.cend() ? 0 : int(found - options.cbegin());
}

QString OutboundPickerModel::labelFor(const VpnOutboundOption& option, const QString& autoLabel)
{
    if (option.auto_) {
        return autoLabel;
    }
    const QString protocol = option.protocol.toUpper();
    // A delay below 1 counts as not measured: "tcp" with 0 reads "TCP", with 85 "TCP · 85ms".
    if (option.delay < 1) {
        return protocol;
    }
    return protocol + QStringLiteral(" · ") + QString::number(option.delay) + QStringLiteral("ms");
}

void OutboundPickerModel::setRefreshing(bool value)
{
    if (value != m_isRefreshing) {
        m_isRefreshing = value;
        emit isRefreshingChanged();
    }
}

QCoro::Task<> OutboundPickerModel::refresh()
{
    if (m_isRefreshing) {
        co_return;
    }
    setRefreshing(true);
    // The model can be destroyed while the coroutine is suspended, so after the co_await members
    // may be reached only through this pointer.
    QPointer<OutboundPickerModel> self(this);
    std::exception_ptr failure;
    try {
        std::vector<QCoro::Task<>> both;
        both.push_back(m_ping());
        // The sleep sets the minimum duration: a 200 ms ping still takes 700 ms, a two-second one
        // is not prolonged.
        both.push_back(m_timers.sleep(turn));
        co_await whenAll(std::move(both));
    } catch (...) {
        // Held back so that the flag is cleared before the caller sees the failure. Otherwise
        // later refreshes would all be dropped.
        failure = std::current_exception();
    }
    if (self) {
        self->setRefreshing(false);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace tavix
