/*
 * Keeps client-log entries in a list in place of the real store. An append turns a record into a
 * buffer entry and also logs the call with its limits; readBuffer, count and names look at the
 * same list, and a successful send or a clear empties it. The byte and entry limits are only
 * recorded, never applied, so the buffer does not trim itself and a send takes everything.
 */
#pragma once

#include "domain/src/repositories/client_log_repository.h"
#include "shared/async/completion.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace tavix::testing {

// An in-memory client-log buffer: records what is appended and sent; appends can fail or wait.
class FakeClientLogRepository final : public ClientLogRepository {
public:
    struct Append {
        ClientLogRecord record;
        qint64 bufferMaxBytes;
        bool overflowMarker;
    };
    struct Send {
        ClientLogAppInfo appInfo;
        qint64 batchMaxBytes;
        qint64 batchMaxEntries;
        ClientLogSendReason reason;
    };

    QCoro::Task<Either<void>> append(ClientLogRecord record, qint64 bufferMaxBytes, bool overflowMarker) override
    {
        if (appendGate) {
            // The copy keeps the gate usable for this append even if the test resets or replaces
            // appendGate during the wait.
            const Completion<> gate = *appendGate;
            co_await gate;
        }
        // Both failure flags are read after the gate, so a test can decide the outcome while the
        // append is waiting. A failed append leaves no entry, no record in appends and uses up no
        // sequence number.
        if (throwOnAppend) {
            throw std::runtime_error("disk gone");
        }
        if (failAppends) {
            co_return failure(RemoteException(RemoteExceptionKind::unknown));
        }
        ClientLogBufferEntry entry;
        entry.seq = ++m_seq;
        entry.timestamp = record.timestamp.toString(Qt::ISODateWithMs);
        entry.sessionId = record.sessionId;
        entry.level = record.level;
        entry.type = enumName(record.type);
        entry.name = record.name;
        entry.screen = record.screen;
        entry.data = record.data;
        entries.append(entry);
        // The record is moved only here, after the entry has copied the fields it needs from it.
        appends.push_back({std::move(record), bufferMaxBytes, overflowMarker});
        co_return Either<void>();
    }

    QCoro::Task<Either<std::optional<ClientLogBuffer>>> readBuffer() override
    {
        if (failReads) {
            co_return failure(RemoteException(RemoteExceptionKind::unknown));
        }
        // An empty list is reported as no buffer at all, not as a buffer with zero entries.
        if (entries.isEmpty()) {
            co_return std::optional<ClientLogBuffer>();
        }
        co_return std::optional<ClientLogBuffer>(ClientLogBuffer{deviceId, entries});
    }

    // Not affected by failReads, which only makes readBuffer fail.
    QCoro::Task<Either<qint64>> count() override { co_return qint64(entries.size()); }

    QCoro::Task<Either<QString>> readDeviceId() override { co_return QString(deviceId); }

    QCoro::Task<Either<ClientLogSendResult>> send(ClientLogAppInfo appInfo, qint64 batchMaxBytes,
                                                  qint64 batchMaxEntries, ClientLogSendReason reason) override
    {
        // Recorded before the result is looked at, so attempts that do not end as sent are listed
        // too.
        sends.push_back({std::move(appInfo), batchMaxBytes, batchMaxEntries, reason});
        // Any other result keeps the entries, so a later send can still deliver them.
        if (sendResult == ClientLogSendResult::sent) {
            entries.clear();
        }
        co_return ClientLogSendResult(sendResult);
    }

    QCoro::Task<Either<void>> clear() override
    {
        ++clears;
        entries.clear();
        co_return Either<void>();
    }

    // Names of the stored entries, oldest first.
    QStringList names() const
    {
        QStringList names;
        for (const auto& entry : entries) {
            names << entry.name;
        }
        return names;
    }

    std::vector<Append> appends;
    std::vector<Send> sends;
    QList<ClientLogBufferEntry> entries;
    QString deviceId = QStringLiteral("device-1");
    std::optional<Completion<>> appendGate;
    bool failAppends = false;
    bool throwOnAppend = false;
    bool failReads = false;
    ClientLogSendResult sendResult = ClientLogSendResult::sent;  // sent empties the buffer
    int clears = 0;

private:
    // Neither clear nor send resets this: after two appends, a clear and one more append, the
    // remaining entry has seq 3.
    qint64 m_seq = 0;
};

}  // namespace tavix::testing
