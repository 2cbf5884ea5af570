#pragma once

#include "data/src/repositories/model/client_log_batch_data.h"
#include "domain/src/entity/client_log_record.h"
#include "shared/async/serial_queue.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tavix {

class BoxStore;
class ClientLogIdentityDataSource;

// The client-log buffer in the box "client_log_buffer_v2": entries under "entry:<seq>", the
// last handed-out number, the identity tag and the bookkeeping of the batch being uploaded.
// Sequence numbers are reserved in blocks of 256 in the secure identity item before they are
// handed out, so they never repeat, even when the box or the identity is lost. Every
// operation runs through one queue, one at a time, and opens the store first.
class ClientLogLocalDataSource {
public:
    static inline const QString boxName = QStringLiteral("client_log_buffer_v2");
    static constexpr qint64 reservationBlock = 256;
    // Numbers travel in JSON, where integers are exact up to 2^53. A stored number above this is
    // damaged data, never a real count.
    static constexpr qint64 maxSeq = (qint64(1) << 53) - 1;

    // `directory` gives the application-support folder (it may throw).
    ClientLogLocalDataSource(std::shared_ptr<ClientLogIdentityDataSource> identity, std::function<QString()> directory);
    ~ClientLogLocalDataSource();

    QCoro::Task<QString> readDeviceId();
    QCoro::Task<> append(ClientLogRecord record, qint64 budget, bool overflowMarker);
    // {"device_id": text, "logs": [entry objects]}, oldest first, or nothing when empty. The first
    // entry is always taken.
    QCoro::Task<std::optional<QJsonObject>> readBuffer(std::optional<qint64> maxEntries = std::nullopt,
                                                       std::optional<qint64> maxBytes = std::nullopt);
    QCoro::Task<qint64> count();
    QCoro::Task<> clear();
    QCoro::Task<std::optional<ClientLogBatchData>> readPendingBatch();
    QCoro::Task<bool> savePendingBatch(ClientLogBatchData batch);
    QCoro::Task<> finishPendingBatch(ClientLogBatchData batch);
    QCoro::Task<qint64> recordFailedAttempt(ClientLogBatchData batch);
    QCoro::Task<> saveRetryAfter(ClientLogBatchData batch, QDateTime time);
    QCoro::Task<std::optional<QDateTime>> readRetryAfter();
    // Removes one entry that can never fit a batch and leaves an overflow marker in its place.
    QCoro::Task<> dropOversizedEntry(qint64 seq);

private:
    template <typename T>
    QCoro::Task<T> _serial(std::function<QCoro::Task<T>()> operation);
    QCoro::Task<> _open();
    void _rebuildIndex();
    QCoro::Task<qint64> _allocateSeq();
    void recover();

    QCoro::Task<> dropOversizedEntryNow(qint64 seq);
    QCoro::Task<> appendNow(ClientLogRecord record, qint64 budget, bool overflowMarker);
    std::optional<QJsonObject> readBufferNow(std::optional<qint64> maxEntries, std::optional<qint64> maxBytes);
    bool savePendingBatchNow(const ClientLogBatchData& batch);
    void finishPendingBatchNow(const ClientLogBatchData& batch);
    qint64 recordFailedAttemptNow(const ClientLogBatchData& batch);
    std::optional<QString> pendingBatchId();
    qint64 pendingSize();
    void forgetEntries(const QList<qint64>& seqs);

    std::shared_ptr<ClientLogIdentityDataSource> m_identity;
    std::function<QString()> m_directory;
    std::unique_ptr<BoxStore> m_box;
    std::optional<QString> m_deviceId;
    std::map<qint64, qint64> m_index;  // seq -> UTF-8 size of the stored text
    qint64 m_total = 0;
    qint64 m_next = 1;
    qint64 m_reserved = 0;
    std::optional<qint64> m_pendingSize;
    SerialQueue m_queue;
};

}  // namespace tavix
