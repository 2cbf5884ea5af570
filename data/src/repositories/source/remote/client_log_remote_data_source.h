#pragma once

#include "data/src/repositories/source/remote/client_log_batch_sender.h"

#include <memory>

namespace tavix {

// Forwards one batch to the API service; failures pass through unchanged.
class ClientLogRemoteDataSource {
public:
    explicit ClientLogRemoteDataSource(std::shared_ptr<ClientLogBatchSender> apiService);

    QCoro::Task<ClientLogResponseData> send(ClientLogBatchData batch);

private:
    std::shared_ptr<ClientLogBatchSender> m_apiService;
};

}  // namespace tavix
