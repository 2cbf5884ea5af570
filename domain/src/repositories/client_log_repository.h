#pragma once

#include "domain/src/entity/client_log_app_info.h"
#include "domain/src/entity/client_log_buffer.h"
#include "domain/src/entity/client_log_enums.h"
#include "domain/src/entity/client_log_record.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tavix {

// The client-log buffer and its batch upload. A failure of the store (or of counting during a
// send) is the failure side, never thrown; its text travels as the failure's root cause.
class ClientLogRepository {
public:
    virtual ~ClientLogRepository() = default;

    virtual QCoro::Task<Either<void>> append(ClientLogRecord record, qint64 bufferMaxBytes,
                                             bool overflowMarker) = 0;
    virtual QCoro::Task<Either<std::optional<ClientLogBuffer>>> readBuffer() = 0;  // none when empty
    virtual QCoro::Task<Either<qint64>> count() = 0;
    virtual QCoro::Task<Either<QString>> readDeviceId() = 0;
    virtual QCoro::Task<Either<ClientLogSendResult>> send(ClientLogAppInfo appInfo, qint64 batchMaxBytes,
                                                          qint64 batchMaxEntries, ClientLogSendReason reason) = 0;
    virtual QCoro::Task<Either<void>> clear() = 0;
};

}  // namespace tavix
