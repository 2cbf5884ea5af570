/*
 * Replaces the client log store and its sending in tests, so buffering and upload logic can run
 * without storage or network.
 */
#pragma once

#include "domain/src/repositories/client_log_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockClientLogRepository : public ClientLogRepository {
public:
    MOCK_METHOD(QCoro::Task<Either<void>>, append, (ClientLogRecord, qint64, bool), (override));
    // Two empty outcomes differ here: an Either holding nullopt is a successful read without a
    // buffer, a failure is a read that went wrong.
    MOCK_METHOD(QCoro::Task<Either<std::optional<ClientLogBuffer>>>, readBuffer, (), (override));
    MOCK_METHOD(QCoro::Task<Either<qint64>>, count, (), (override));
    MOCK_METHOD(QCoro::Task<Either<QString>>, readDeviceId, (), (override));
    MOCK_METHOD(QCoro::Task<Either<ClientLogSendResult>>,
                send, (ClientLogAppInfo, qint64, qint64, ClientLogSendReason), (override));
    MOCK_METHOD(QCoro::Task<Either<void>>, clear, (), (override));
};

}  // namespace tavix::testing
