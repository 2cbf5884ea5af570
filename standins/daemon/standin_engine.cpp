/*
 * Plays a session's life as timed state changes instead of running a proxy. A start or stop sets
 * its first state at once and hands the second to later(), whose thread applies it after the delay
 * unless a newer start or stop has raised m_session. One mutex guards the state, and a visible
 * change ends in changedLocked(), which raises m_mark and wakes waitForChange(). Traffic figures
 * are the exception: they grow as they are read, without raising the mark.
 */
#include "standins/daemon/standin_engine.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <chrono>
#include <thread>

namespace standin {

namespace {

// Applies to each outbound in turn, so ten servers that never answer can keep urlTest() busy for
// 30 seconds.
constexpr int connectLimitMs = 3000;

std::vector<StandinEngine::Item> itemsOf(const QJsonArray& outbounds, std::string& groupTag, std::string& selected)
{
    std::vector<StandinEngine::Item> all;
    QJsonObject selector;
    for (const QJsonValue& value : outbounds) {
        const QJsonObject outbound = value.toObject();
        const QString tag = outbound.value(QStringLiteral("tag")).toString();
        // Members are found by tag, so an outbound without one could not be selected or reported.
        // This drops an untagged selector too.
        if (tag.isEmpty()) {
            continue;
        }
        // The first selector becomes the group; a later one is kept as an ordinary item and can
        // itself be a member.
        if (outbound.value(QStringLiteral("type")).toString() == QLatin1String("selector") && selector.isEmpty()) {
            selector = outbound;
            continue;
        }
        all.push_back({tag.toStdString(), outbound.value(QStringLiteral("type")).toString().toStdString(),
                       outbound.value(QStringLiteral("server")).toString().toStdString(),
                       outbound.value(QStringLiteral("server_port")).toInt(), 0, 0});
    }
    // Without a selector the tagged outbounds form a group called "proxy": a lone outbound
    // "direct" gives the group "proxy" with "direct" selected.
    if (selector.isEmpty()) {
        groupTag = "proxy";
        selected = all.empty() ? std::string() : all.front().tag;
        return all;
    }
    // A selector outbound is the selectable group; its members are looked up by tag.
    groupTag = selector.value(QStringLiteral("tag")).toString().toStdString();
    std::vector<StandinEngine::Item> members;
    // Walks the selector's list, not the outbounds, so members keep its order. A listed tag that
    // no outbound carries is dropped.
    for (const QJsonValue& tag : selector.value(QStringLiteral("outbounds")).toArray()) {
        for (const auto& item : all) {
            if (item.tag == tag.toString().toStdString()) {
                members.push_back(item);
            }
        }
    }
    const QString chosen = selector.value(QStringLiteral("default")).toString();
    selected = !chosen.isEmpty() ? chosen.toStdString() : (members.empty() ? std::string() : members.front().tag);
    return members;
}

}  // namespace

// The caller must hold m_mutex: waiters compare m_mark under that lock, and a change outside it
// could be missed.
void StandinEngine::changedLocked()
{
    ++m_mark;
    m_changed.notify_all();
}

// May be called with m_mutex held, since only the new thread takes the lock. The thread keeps a
// plain pointer to the engine, so the engine must outlive the delay. `change` runs under the lock
// and must set fields directly; a public method would lock the mutex a second time.
void StandinEngine::later(int delayMs, std::uint64_t session, std::function<void(StandinEngine&)> change)
{
    std::thread([this, delayMs, session, change = std::move(change)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::lock_guard lock(m_mutex);
        // A start followed by a stop before the delay is over raises m_session from 1 to 2; the
        // start's thread still holds 1 and drops its change.
        if (m_session == session) {
            change(*this);
            changedLocked();
        }
    }).detach();
}

void StandinEngine::start(const QString& config, const QString& afterStart, const QString& fatalMessage, int delayMs)
{
    const QJsonArray outbounds = QJsonDocument::fromJson(config.toUtf8()).object().value(QStringLiteral("outbounds")).toArray();
    std::lock_guard lock(m_mutex);
    const std::uint64_t session = ++m_session;
    m_items = itemsOf(outbounds, m_groupTag, m_selected);
    m_status = daemon::ServiceStatus::STARTING;
    m_fatalMessage.clear();
    changedLocked();
    const std::string fatal = fatalMessage.toStdString();
    // No thread is set up here, so STARTING lasts until the next start or stop.
    if (afterStart == QLatin1String("stayStarting")) {
        return;
    }
    // An empty or unknown `afterStart` ends in STARTED. Even with a delay of 0 the change waits
    // for this method to release the lock, so STARTING is set first.
    later(delayMs, session, [afterStart, fatal](StandinEngine& engine) {
        if (afterStart == QLatin1String("fallBackToIdle")) {
            engine.m_status = daemon::ServiceStatus::IDLE;
        } else if (afterStart == QLatin1String("fatal")) {
            engine.m_status = daemon::ServiceStatus::FATAL;
            engine.m_fatalMessage = fatal;
        } else {
            engine.m_status = daemon::ServiceStatus::STARTED;
        }
    });
}

void StandinEngine::stop(int delayMs)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t session = ++m_session;
    m_status = daemon::ServiceStatus::STOPPING;
    changedLocked();
    later(delayMs, session, [](StandinEngine& engine) {
        engine.m_status = daemon::ServiceStatus::IDLE;
        // Cleared with the switch to IDLE, not at the call, so the group's data survives while
        // STOPPING. An empty m_groupTag then makes select() and urlTest() answer "group not
        // found".
        engine.m_items.clear();
        engine.m_groupTag.clear();
    });
}

void StandinEngine::failIfStarted(const std::string& message)
{
    std::lock_guard lock(m_mutex);
    // Leaves starting, stopping and idle sessions alone. A repeated call finds FATAL and keeps the
    // first message.
    if (m_status != daemon::ServiceStatus::STARTED) {
        return;
    }
    m_status = daemon::ServiceStatus::FATAL;
    m_fatalMessage = message;
    changedLocked();
}

daemon::ServiceStatus StandinEngine::status() const
{
    std::lock_guard lock(m_mutex);
    daemon::ServiceStatus status;
    status.set_status(m_status);
    if (m_status == daemon::ServiceStatus::FATAL) {
        status.set_errormessage(m_fatalMessage);
    }
    return status;
}

daemon::Status StandinEngine::traffic()
{
    std::lock_guard lock(m_mutex);
    daemon::Status status;
    status.set_memory(32 * 1024 * 1024);
    status.set_goroutines(12);
    if (m_status == daemon::ServiceStatus::STARTED) {
        const std::int64_t up = 1200;
        const std::int64_t down = 5400;
        // Grows per call, not per second: three calls in a started session add 3600 up and 16200
        // down. The totals carry over from one session to the next.
        m_uplinkTotal += up;
        m_downlinkTotal += down;
        status.set_trafficavailable(true);
        status.set_uplink(up);
        status.set_downlink(down);
    }
    status.set_uplinktotal(m_uplinkTotal);
    status.set_downlinktotal(m_downlinkTotal);
    return status;
}

daemon::Groups StandinEngine::groups() const
{
    std::lock_guard lock(m_mutex);
    daemon::Groups groups;
    if (m_status != daemon::ServiceStatus::STARTED || m_groupTag.empty()) {
        return groups;
    }
    daemon::Group* group = groups.add_group();
    group->set_tag(m_groupTag);
    group->set_type("selector");
    group->set_selectable(true);
    group->set_selected(m_selected);
    for (const Item& item : m_items) {
        daemon::GroupItem* out = group->add_items();
        out->set_tag(item.tag);
        out->set_type(item.type);
        out->set_urltesttime(item.testedAt);
        out->set_urltestdelay(item.delay);
    }
    return groups;
}

std::uint64_t StandinEngine::changeMark() const
{
    std::lock_guard lock(m_mutex);
    return m_mark;
}

bool StandinEngine::waitForChange(std::uint64_t mark, int waitMs) const
{
    std::unique_lock lock(m_mutex);
    // Returns at once when the mark has already moved on, so a change made between changeMark()
    // and this call is not lost. False means the time ran out.
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_mark != mark; });
}

std::string StandinEngine::select(const std::string& group, const std::string& outbound)
{
    std::lock_guard lock(m_mutex);
    // After a stop the tag is empty, and an empty request would otherwise match it.
    if (group != m_groupTag || m_groupTag.empty()) {
        return "group not found: " + group;
    }
    for (const Item& item : m_items) {
        if (item.tag == outbound) {
            m_selected = outbound;
            changedLocked();
            return {};
        }
    }
    return "outbound not found: " + outbound;
}

std::string StandinEngine::urlTest(const std::string& group)
{
    std::vector<Item> items;
    {
        std::lock_guard lock(m_mutex);
        if (group != m_groupTag || m_groupTag.empty()) {
            return "group not found: " + group;
        }
        // Tests a copy, so the lock is free during the slow connects and status calls and streams
        // go on.
        items = m_items;
    }
    // The delay is the time to open a TCP connection to the outbound's server.
    for (Item& item : items) {
        item.delay = 0;
        if (item.server.empty() || item.port <= 0) {
            continue;
        }
        QTcpSocket socket;
        QElapsedTimer timer;
        timer.start();
        socket.connectToHost(QString::fromStdString(item.server), quint16(item.port));
        if (socket.waitForConnected(connectLimitMs)) {
            // 0 stands for "not reached", so a connection made in under a millisecond counts as 1.
            item.delay = std::max<int>(1, int(timer.elapsed()));
        }
        item.testedAt = QDateTime::currentSecsSinceEpoch();
    }
    std::lock_guard lock(m_mutex);
    // The session may have been stopped or replaced during the test. The group is therefore
    // compared again and results are matched by tag, not by position.
    if (group == m_groupTag) {
        for (Item& current : m_items) {
            for (const Item& tested : items) {
                if (tested.tag == current.tag) {
                    current.delay = tested.delay;
                    current.testedAt = tested.testedAt;
                }
            }
        }
        changedLocked();
    }
    return {};
}

}  // namespace standin
