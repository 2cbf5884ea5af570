#pragma once

#include "shared/log/log_entry.h"

#include <QList>
#include <QObject>

#include <deque>
#include <mutex>

namespace tavix {

// The process's ring of the newest 1000 log entries. Safe to call from any thread;
// revisionChanged reaches main-thread listeners through the event loop when raised elsewhere.
class LogBuffer : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    static constexpr qsizetype capacity = 1000;

    static LogBuffer& instance();

    void add(LogEntry entry);
    // Entries named exactly `tag` when it is set and not empty, else all; oldest first.
    QList<LogEntry> snapshot(const QString& tag = {}) const;
    void clear();
    qint64 revision() const;

signals:
    void revisionChanged(qint64 revision);

private:
    LogBuffer();

    mutable std::mutex m_mutex;
    std::deque<LogEntry> m_entries;
    qint64 m_revision = 0;
};

}  // namespace tavix
