/*
 * Configures the base client without failover, dev address or log interceptors, and with one
 * five-second limit for both connecting and receiving.
 */
#include "data/src/repositories/source/remote/client/endpoint_server_api_client.h"

namespace tavix {

EndpointServerApiClient::EndpointServerApiClient(Flavor flavor)
    : RestApiClient(RestApiClientOptions{.connectTimeout = timeout, .receiveTimeout = timeout, .useAppConfiguration = false, .flavor = flavor})
{
}

}  // namespace tavix
