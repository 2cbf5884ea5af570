/*
 * Keeps recent log entries in a deque behind one mutex and announces each change by a growing
 * revision number. Readers get copies, so they hold no lock while using them.
 */
#include "shared/log/log_buffer.h"

#include <QCoreApplication>

namespace tavix {

LogBuffer::LogBuffer() = default;

LogBuffer& LogBuffer::instance()
{
    static LogBuffer* buffer = [] {
        auto* created = new LogBuffer;  // lives until the process ends
        // The first log call may come from a worker thread, so the object is moved to the
        // application's thread if there is one.
        if (auto* app = QCoreApplication::instance()) {
            created->moveToThread(app->thread());
        }
        return created;
    }();
    return *buffer;
}

void LogBuffer::add(LogEntry entry)
{
    qint64 revision = 0;
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
        while (static_cast<qsizetype>(m_entries.size()) > capacity) {
            m_entries.pop_front();
        }
        revision = ++m_revision;
    }
    // Emitted after unlocking, because a directly connected slot may call snapshot, which takes
    // the same mutex.
    emit revisionChanged(revision);
}

QList<LogEntry> LogBuffer::snapshot(const QString& tag) const
{
    std::lock_guard lock(m_mutex);
    QList<LogEntry> result;
    result.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const auto& entry : m_entries) {
        if (tag.isEmpty() || (entry.name && *entry.name == tag)) {
            result.push_back(entry);
        }
    }
    return result;
}

void LogBuffer::clear()
{
    qint64 revision = 0;
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        revision = ++m_revision;
    }
    emit revisionChanged(revision);
}

qint64 LogBuffer::revision() const
{
    std::lock_guard lock(m_mutex);
    return m_revision;
}

}  // namespace tavix
