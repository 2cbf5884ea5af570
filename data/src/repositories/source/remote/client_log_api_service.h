#pragma once

#include "data/src/repositories/source/remote/client_log_batch_sender.h"

#include <memory>

namespace tavix {

class RestApiClient;

// Posts one batch to "/app/logs" through the application-configuration client's chain (access
// token, failover, developer base), without the REST envelope: any 2xx is accepted.
class ClientLogApiService final : public ClientLogBatchSender {
public:
    explicit ClientLogApiService(std::shared_ptr<RestApiClient> client);

    QCoro::Task<ClientLogResponseData> send(ClientLogBatchData batch) override;

private:
    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
