#pragma once

#include "daemon.pb.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

// The pretend engine: its service state, traffic counters and outbound group. Thread-safe;
// every change wakes the streams that follow it.
class StandinEngine {
public:
    struct Item {
        std::string tag;
        std::string type;
        std::string server;
        int port = 0;
        int delay = 0;
        std::int64_t testedAt = 0;
    };

    // Takes the configuration (already checked) and reports STARTING; `afterStart` decides
    // what the state becomes `delayMs` later.
    void start(const QString& config, const QString& afterStart, const QString& fatalMessage, int delayMs);
    // Reports STOPPING, and IDLE `delayMs` later.
    void stop(int delayMs);
    // A started session fails: FATAL with the message.
    void failIfStarted(const std::string& message);

    daemon::ServiceStatus status() const;
    daemon::Status traffic();
    daemon::Groups groups() const;

    // Changes since the given mark; waits at most `wait` for one.
    std::uint64_t changeMark() const;
    bool waitForChange(std::uint64_t mark, int waitMs) const;

    // Empty text when done, else the reason for NOT_FOUND.
    std::string select(const std::string& group, const std::string& outbound);
    std::string urlTest(const std::string& group);

private:
    void changedLocked();
    void later(int delayMs, std::uint64_t session, std::function<void(StandinEngine&)> change);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::uint64_t m_mark = 0;
    std::uint64_t m_session = 0;
    daemon::ServiceStatus::Type m_status = daemon::ServiceStatus::IDLE;
    std::string m_fatalMessage;
    std::string m_groupTag;
    std::string m_selected;
    std::vector<Item> m_items;
    std::int64_t m_uplinkTotal = 0;
    std::int64_t m_downlinkTotal = 0;
};

}  // namespace standin
