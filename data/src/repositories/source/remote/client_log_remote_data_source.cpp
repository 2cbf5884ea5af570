/*
 * Hands each client-log batch to the injected sender and returns its reply, adding no retry or
 * error handling.
 */
#include "data/src/repositories/source/remote/client_log_remote_data_source.h"

namespace tavix {

ClientLogRemoteDataSource::ClientLogRemoteDataSource(std::shared_ptr<ClientLogBatchSender> apiService)
    : m_apiService(std::move(apiService))
{
}

QCoro::Task<ClientLogResponseData> ClientLogRemoteDataSource::send(ClientLogBatchData batch)
{
    co_return co_await m_apiService->send(std::move(batch));
}

}  // namespace tavix
