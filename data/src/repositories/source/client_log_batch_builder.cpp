/*
 * Packs log entries into one upload batch, keeping a running JSON size so that the batch is not
 * serialised again for each entry. It takes entries from the front of the list and stops at the
 * first one that breaks a limit.
 */
#include "data/src/repositories/source/client_log_batch_builder.h"

#include "shared/async/clock.h"

#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace tavix {

ClientLogBatchBuilder::ClientLogBatchBuilder(const Clock& clock) : m_clock(clock) {}

std::optional<ClientLogBatchData> ClientLogBatchBuilder::build(const ClientLogAppData& app, const QString& deviceId,
                                                               const QList<ClientLogEntryData>& entries,
                                                               qint64 byteLimit, qint64 entryLimit,
                                                               ClientLogFlushReasonData reason) const
{
    if (entryLimit < 1 || byteLimit < 1) {
        throw std::invalid_argument(invalidLimitsMessage.toStdString());
    }
    if (entries.isEmpty()) {
        return std::nullopt;
    }
    ClientLogBatchData batch;
    batch.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    batch.deviceId = deviceId;
    batch.sentAt = m_clock.now().toUTC();
    batch.reason = reason;
    batch.app = app;

    // Measured while the log list is still empty, so the envelope counts against the byte limit
    // too.
    qint64 size = batch.toJsonText().size();
    const qint64 limit = std::min(entryLimit, maxEntriesPerBatch);
    for (const ClientLogEntryData& entry : entries) {
        if (batch.logs.size() >= limit) {
            break;
        }
        // The extra 1 is the comma before each entry but the first: with size 200, an entry of 50
        // gives 250 when first and 251 later.
        const qint64 grown = size + entry.toJsonText().size() + (batch.logs.isEmpty() ? 0 : 1);
        if (grown > byteLimit) {
            break;
        }
        size = grown;
        batch.logs.push_back(entry);
    }
    // Only the byte limit can lead here, since the entry limit is at least 1 and the list is not
    // empty.
    if (batch.logs.isEmpty()) {
        throw ClientLogEntryTooLarge(entries.first().seq);
    }
    return batch;
}

}  // namespace tavix
