#pragma once

#include "data/src/repositories/model/client_log_batch_data.h"

#include <QCoro/QCoroTask>

namespace tavix {

// Posts one client-log batch to the service. Fails with ClientLogRequestException when the
// service refuses it or no reply comes; other errors pass through.
class ClientLogBatchSender {
public:
    virtual ~ClientLogBatchSender() = default;
    virtual QCoro::Task<ClientLogResponseData> send(ClientLogBatchData batch) = 0;
};

}  // namespace tavix
