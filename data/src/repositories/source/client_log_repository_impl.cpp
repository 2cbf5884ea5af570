/*
 * Moves client log entries from a local store to a remote service, one stored batch at a time.
 * Plain store calls run through a wrapper that turns exceptions into failure values. A send loops
 * over steps instead: respect a stored retry time, take the pending batch or build and save a new
 * one, post it, then finish it or keep it for another try. The result of each step tells the loop
 * to go on or to stop. The pending batch, its failed attempts and the retry time are kept through
 * the local store, not in this object.
 */
#include "data/src/repositories/source/client_log_repository_impl.h"

#include "data/src/repositories/mapper/client_log_app_info_data_mapper.h"
#include "data/src/repositories/source/client_log_batch_builder.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/src/repositories/source/remote/client_log_remote_data_source.h"
#include "data/src/repositories/source/remote/client_log_request_exception.h"
#include "shared/async/clock.h"
#include "shared/log/log.h"

#include <QJsonArray>

#include <exception>
#include <typeinfo>

namespace tavix {

namespace {

const QString logName = QStringLiteral("ClientLogRepository");

// A failure of the store as the failure side of an either-value, its text kept as the cause.
RemoteException storeFailure(std::exception_ptr error)
{
    // Rethrowing lets the handlers sort the stored exception by type. The RemoteException handler
    // comes first, so such an error keeps its own kind and details.
    try {
        std::rethrow_exception(error);
    } catch (const RemoteException& remote) {
        return remote;
    } catch (const std::exception& e) {
        return RemoteException(RemoteExceptionKind::unknown, std::nullopt, std::nullopt,
                               ErrorCause{QStringLiteral("ClientLogStoreError"), QString::fromUtf8(e.what()), std::nullopt});
    } catch (...) {
        return RemoteException(RemoteExceptionKind::unknown);
    }
}

// Calls and awaits the job inside the try block, so an exception becomes a failure value whether
// it is thrown by the call or during the await. The void case needs its own branch because there
// is no value to wrap.
template <typename T, typename Job>
QCoro::Task<Either<T>> guarded(Job job)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await job();
            co_return Either<void>();
        } else {
            co_return Either<T>(co_await job());
        }
    } catch (...) {
        co_return failure(storeFailure(std::current_exception()));
    }
}

// A missing or non-array "logs" value yields an empty list, because toArray() then returns an
// empty array.
QList<ClientLogEntryData> entriesOf(const QJsonObject& buffer)
{
    QList<ClientLogEntryData> entries;
    for (const QJsonValue& value : buffer.value(QStringLiteral("logs")).toArray()) {
        entries.push_back(ClientLogEntryData::fromJson(value.toObject()));
    }
    return entries;
}

}  // namespace

ClientLogRepositoryImpl::ClientLogRepositoryImpl(std::shared_ptr<ClientLogLocalDataSource> local,
                                                 std::shared_ptr<ClientLogBatchBuilder> builder,
                                                 std::shared_ptr<ClientLogRemoteDataSource> remote, const Clock& clock)
    : m_local(std::move(local)), m_builder(std::move(builder)), m_remote(std::move(remote)), m_clock(clock)
{
}

QCoro::Task<Either<void>> ClientLogRepositoryImpl::append(ClientLogRecord record, qint64 bufferMaxBytes, bool overflowMarker)
{
    // Capturing the parameters by reference works because this coroutine, whose frame holds them,
    // stays suspended until the job is done.
    const auto job = [&]() { return m_local->append(record, bufferMaxBytes, overflowMarker); };
    co_return co_await guarded<void>(job);
}

QCoro::Task<Either<std::optional<ClientLogBuffer>>> ClientLogRepositoryImpl::readBuffer()
{
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame.
    // They stay valid here because guarded holds its own copy of the job until the await ends.
    const auto job = [&]() -> QCoro::Task<std::optional<ClientLogBuffer>> {
        const std::optional<QJsonObject> stored = co_await m_local->readBuffer();
        // No stored buffer is a success that holds nullopt, which callers can tell apart from a
        // failure of the store.
        if (!stored) {
            co_return std::nullopt;
        }
        ClientLogBuffer buffer;
        buffer.deviceId = stored->value(QStringLiteral("device_id")).toString();
        for (const ClientLogEntryData& entry : entriesOf(*stored)) {
            buffer.entries.push_back(ClientLogBufferEntry{entry.seq, entry.timestamp, entry.sessionId,
                                                          toClientLogLevel(entry.level), entry.type, entry.name,
                                                          entry.screen, entry.data});
        }
        co_return buffer;
    };
    co_return co_await guarded<std::optional<ClientLogBuffer>>(job);
}

QCoro::Task<Either<qint64>> ClientLogRepositoryImpl::count()
{
    const auto job = [&]() { return m_local->count(); };
    co_return co_await guarded<qint64>(job);
}

QCoro::Task<Either<QString>> ClientLogRepositoryImpl::readDeviceId()
{
    const auto job = [&]() { return m_local->readDeviceId(); };
    co_return co_await guarded<QString>(job);
}

QCoro::Task<Either<void>> ClientLogRepositoryImpl::clear()
{
    const auto job = [&]() { return m_local->clear(); };
    co_return co_await guarded<void>(job);
}

QCoro::Task<Either<ClientLogSendResult>> ClientLogRepositoryImpl::send(ClientLogAppInfo appInfo, qint64 batchMaxBytes,
                                                                       qint64 batchMaxEntries, ClientLogSendReason reason)
{
    // A send that is running is shared, whatever this caller's arguments.
    const auto start = [this, appInfo, batchMaxBytes, batchMaxEntries, reason]() {
        return _send(appInfo, batchMaxBytes, batchMaxEntries, reason);
    };
    co_return co_await m_sending.run(start);
}

// Runs steps until one returns something other than sent. An empty buffer after at least one
// upload counts as sent: with two batches waiting, the steps give sent, sent, empty, and the
// caller gets sent. A deferred or unavailable step is returned as it is, even when earlier batches
// went through.
QCoro::Task<Either<ClientLogSendResult>> ClientLogRepositoryImpl::_send(ClientLogAppInfo appInfo, qint64 byteLimit,
                                                                        qint64 entryLimit, ClientLogSendReason reason)
{
    bool anySent = false;
    for (int step = 0; step < maxBatchesPerSend; ++step) {
        const ClientLogSendResult result = co_await stepOrUnavailable(appInfo, byteLimit, entryLimit, reason);
        if (result == ClientLogSendResult::sent) {
            anySent = true;
            continue;
        }
        if (result == ClientLogSendResult::empty && anySent) {
            co_return ClientLogSendResult::sent;
        }
        co_return result;
    }
    // Reached only when all maxBatchesPerSend steps sent a batch. A count above zero then gives
    // deferred, which tells the caller that entries remain.
    const Either<qint64> left = co_await count();
    if (!left) {
        co_return failure(left.error());
    }
    co_return *left > 0 ? ClientLogSendResult::deferred : ClientLogSendResult::sent;
}

// Turns an exception from a step, such as a failing store call, into unavailable. The loop in
// _send then ends normally instead of throwing at the callers that share the run.
QCoro::Task<ClientLogSendResult> ClientLogRepositoryImpl::stepOrUnavailable(const ClientLogAppInfo& appInfo,
                                                                            qint64 byteLimit, qint64 entryLimit,
                                                                            ClientLogSendReason reason)
{
    try {
        co_return co_await _sendOne(appInfo, byteLimit, entryLimit, reason);
    } catch (const std::exception& error) {
        Log::d(QStringLiteral("Client log upload step failed: %1").arg(QString::fromUtf8(error.what())), logName);
    } catch (...) {
        Log::d(QStringLiteral("Client log upload step failed"), logName);
    }
    co_return ClientLogSendResult::unavailable;
}

QCoro::Task<ClientLogSendResult> ClientLogRepositoryImpl::_sendOne(const ClientLogAppInfo& appInfo, qint64 byteLimit,
                                                                   qint64 entryLimit, ClientLogSendReason reason)
{
    // Checked here as well as in the builder, because a step that finds a pending batch never
    // reaches the builder.
    if (entryLimit < 1 || byteLimit < 1) {
        co_return ClientLogSendResult::unavailable;
    }
    // This comes before the pending batch is read, so the waiting time holds back stored and new
    // batches alike. At exactly the stored time the step goes on.
    if (const std::optional<QDateTime> retryAfter = co_await m_local->readRetryAfter();
        retryAfter && m_clock.now() < *retryAfter) {
        co_return ClientLogSendResult::deferred;
    }
    // A pending batch goes first and is posted as stored; this call's app info, limits and reason
    // shape only a newly built one.
    std::optional<ClientLogBatchData> batch = co_await m_local->readPendingBatch();
    if (!batch) {
        Built built = co_await buildAndSave(appInfo, byteLimit, entryLimit, reason);
        if (built.refused) {
            co_return ClientLogSendResult::unavailable;
        }
        if (!built.batch) {
            co_return ClientLogSendResult::empty;
        }
        batch = std::move(built.batch);
    }
    co_return co_await post(*batch);
}

// Reads, builds and saves one batch, and goes round again only after dropping an oversized entry.
// It relies on dropOversizedEntry taking that entry out of what readBuffer returns, or the loop
// would keep meeting it.
QCoro::Task<ClientLogRepositoryImpl::Built> ClientLogRepositoryImpl::buildAndSave(const ClientLogAppInfo& appInfo,
                                                                                  qint64 byteLimit, qint64 entryLimit,
                                                                                  ClientLogSendReason reason)
{
    const ClientLogAppData app = ClientLogAppInfoDataMapper::toData(appInfo);
    // The reason is carried over by name, so a value added to ClientLogSendReason needs its
    // namesake in ClientLogFlushReasonData.
    const auto wireReason = enumFromName<ClientLogFlushReasonData>(enumName(reason)).value();
    while (true) {
        const std::optional<QJsonObject> buffer = co_await m_local->readBuffer(entryLimit, byteLimit);
        if (!buffer || buffer->value(QStringLiteral("logs")).toArray().isEmpty()) {
            co_return Built{};
        }
        std::optional<ClientLogBatchData> batch;
        std::optional<qint64> tooLargeSeq;
        try {
            batch = m_builder->build(app, buffer->value(QStringLiteral("device_id")).toString(), entriesOf(*buffer),
                                     byteLimit, entryLimit, wireReason);
        } catch (const ClientLogEntryTooLarge& tooLarge) {
            // A handler may not contain co_await, so the sequence number is carried out and the
            // entry is dropped after the try block.
            tooLargeSeq = tooLarge.seq();
        }
        if (tooLargeSeq) {
            // One entry that can never fit would block every later upload: it goes, counted by a
            // marker, and the build starts again.
            Log::i(QStringLiteral("Client log entry %1 exceeds the batch limit and is dropped").arg(*tooLargeSeq), logName);
            co_await m_local->dropOversizedEntry(*tooLargeSeq);
            continue;
        }
        if (!batch) {
            co_return Built{};
        }
        // A refused save is kept apart from an empty buffer: _sendOne reports it as unavailable,
        // whereas an empty Built would let the send end as if nothing was left.
        if (!co_await m_local->savePendingBatch(*batch)) {
            co_return Built{std::nullopt, true};
        }
        co_return Built{std::move(batch), false};
    }
}

// Decides from the service's answer whether the batch stays pending. A 400 finishes it at once, a
// 503 keeps it until the recorded failures reach maxFailedAttempts, and a 429 does the same but
// also stores a time to wait for. Exceptions other than ClientLogRequestException pass through to
// stepOrUnavailable.
QCoro::Task<ClientLogSendResult> ClientLogRepositoryImpl::post(const ClientLogBatchData& batch)
{
    std::optional<ClientLogRequestException> refusal;
    try {
        co_await m_remote->send(batch);
    } catch (const ClientLogRequestException& error) {
        // Copied out of the handler because the store calls that follow need co_await, which is
        // not allowed inside it.
        refusal = error;
    }
    if (!refusal) {
        co_await m_local->finishPendingBatch(batch);
        co_return ClientLogSendResult::sent;
    }
    const std::optional<int> status = refusal->statusCode();
    if (!status) {
        co_return ClientLogSendResult::unavailable;  // no reply: kept, not counted
    }
    // A 401, 408 or 429 can pass later with the same batch, so these fall through and are counted
    // as failed attempts.
    if (*status >= 400 && *status <= 499 && *status != 401 && *status != 408 && *status != 429) {
        co_await m_local->finishPendingBatch(batch);  // the service will never take it
        co_return ClientLogSendResult::unavailable;
    }
    // This comes before the 429 case, so a 429 that reaches the limit finishes the batch and saves
    // no new retry time.
    if (co_await m_local->recordFailedAttempt(batch) >= maxFailedAttempts) {
        co_await m_local->finishPendingBatch(batch);
        co_return ClientLogSendResult::unavailable;
    }
    if (*status != 429) {
        co_return ClientLogSendResult::unavailable;
    }
    // A missing, zero or negative delay falls back to the default: 120 waits 120 seconds, while 0
    // waits 60.
    const qint64 seconds = refusal->retryAfterSeconds().value_or(0) > 0 ? *refusal->retryAfterSeconds()
                                                                          : defaultRetryAfterSeconds;
    co_await m_local->saveRetryAfter(batch, m_clock.now().toUTC().addSecs(seconds));
    co_return ClientLogSendResult::deferred;
}

}  // namespace tavix
