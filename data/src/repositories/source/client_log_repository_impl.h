/*
 * Declares a log repository that stores entries through a local source, packs them with a builder
 * and uploads them through a remote source. A call to send joins or starts one shared run, which
 * passes through _send, stepOrUnavailable, _sendOne and post.
 */
#pragma once

#include "data/src/repositories/model/client_log_batch_data.h"
#include "domain/src/repositories/client_log_repository.h"
#include "shared/async/shared_op.h"

#include <memory>

namespace tavix {

class Clock;
class ClientLogBatchBuilder;
class ClientLogLocalDataSource;
class ClientLogRemoteDataSource;

// A built batch is stored before it is sent and re-sent byte for byte, so the service can drop
// duplicates after a lost reply; concurrent callers join the one running send.
class ClientLogRepositoryImpl final : public ClientLogRepository {
public:
    // Bounds one run, so it ends even while new entries keep arriving.
    static constexpr int maxBatchesPerSend = 30;
    // Once the recorded failures reach this number, the pending batch is given up so that it
    // cannot hold back later entries for good.
    static constexpr int maxFailedAttempts = 10;
    // Used when a 429 reply gives no positive delay.
    static constexpr qint64 defaultRetryAfterSeconds = 60;

    ClientLogRepositoryImpl(std::shared_ptr<ClientLogLocalDataSource> local, std::shared_ptr<ClientLogBatchBuilder> builder,
                            std::shared_ptr<ClientLogRemoteDataSource> remote, const Clock& clock);

    QCoro::Task<Either<void>> append(ClientLogRecord record, qint64 bufferMaxBytes, bool overflowMarker) override;
    QCoro::Task<Either<std::optional<ClientLogBuffer>>> readBuffer() override;
    QCoro::Task<Either<qint64>> count() override;
    QCoro::Task<Either<QString>> readDeviceId() override;
    QCoro::Task<Either<ClientLogSendResult>> send(ClientLogAppInfo appInfo, qint64 batchMaxBytes, qint64 batchMaxEntries,
                                                  ClientLogSendReason reason) override;
    QCoro::Task<Either<void>> clear() override;

private:
    QCoro::Task<Either<ClientLogSendResult>> _send(ClientLogAppInfo appInfo, qint64 byteLimit, qint64 entryLimit,
                                                   ClientLogSendReason reason);
    QCoro::Task<ClientLogSendResult> _sendOne(const ClientLogAppInfo& appInfo, qint64 byteLimit, qint64 entryLimit,
                                              ClientLogSendReason reason);
    QCoro::Task<ClientLogSendResult> stepOrUnavailable(const ClientLogAppInfo& appInfo, qint64 byteLimit,
                                                       qint64 entryLimit, ClientLogSendReason reason);
    // Tells three outcomes apart: a batch to post, no batch because the buffer is empty, or no
    // batch because the save was refused.
    struct Built {
        std::optional<ClientLogBatchData> batch;  // none: nothing to send
        bool refused = false;                     // the store would not take it as the pending batch
    };
    QCoro::Task<Built> buildAndSave(const ClientLogAppInfo& appInfo, qint64 byteLimit, qint64 entryLimit,
                                    ClientLogSendReason reason);
    // The batch must already be saved as pending, since post has the store finish it or count a
    // failure against it.
    QCoro::Task<ClientLogSendResult> post(const ClientLogBatchData& batch);

    std::shared_ptr<ClientLogLocalDataSource> m_local;
    std::shared_ptr<ClientLogBatchBuilder> m_builder;
    std::shared_ptr<ClientLogRemoteDataSource> m_remote;
    // Held by reference, so the clock must outlive this object.
    const Clock& m_clock;
    // Lets callers that arrive during a run of _send await its result instead of starting a second
    // one.
    SharedOp<Either<ClientLogSendResult>> m_sending;
};

}  // namespace tavix
