#pragma once

#include "data/src/repositories/model/client_log_batch_data.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavix {

class Clock;

// Builds one upload batch whose compact JSON is at most `byteLimit` bytes and holds at most
// min(entryLimit, 5000) entries, taking the entries in the given order.
class ClientLogBatchBuilder {
public:
    static constexpr qint64 maxEntriesPerBatch = 5000;
    static inline const QString invalidLimitsMessage = QStringLiteral("Invalid client log batch limits");
    static inline const QString entryTooLargeMessage = QStringLiteral("Client log entry exceeds batch size limit");

    explicit ClientLogBatchBuilder(const Clock& clock);

    // Nothing for an empty entry list. Fails with std::invalid_argument (invalid limits) or
    // ClientLogEntryTooLarge (the first entry does not fit even alone).
    std::optional<ClientLogBatchData> build(const ClientLogAppData& app, const QString& deviceId,
                                            const QList<ClientLogEntryData>& entries, qint64 byteLimit,
                                            qint64 entryLimit, ClientLogFlushReasonData reason) const;

private:
    const Clock& m_clock;
};

// The first entry of a build does not fit the byte limit even alone.
class ClientLogEntryTooLarge : public std::runtime_error {
public:
    explicit ClientLogEntryTooLarge(qint64 seq)
        : std::runtime_error(ClientLogBatchBuilder::entryTooLargeMessage.toStdString()), m_seq(seq)
    {
    }
    qint64 seq() const { return m_seq; }

private:
    qint64 m_seq;
};

}  // namespace tavix
