#pragma once

#include <QString>

#include <memory>

namespace tavix {

class DevConfig;
class HttpClient;
class Interceptor;

// What a REST client needs of the API base failover: whether it is on, the base whose clients
// it serves (the production API base), and its interceptor for one client. The failover service
// implements it.
class ApiFailoverProvider {
public:
    virtual ~ApiFailoverProvider() = default;
    virtual bool enabled() const = 0;
    virtual const QString& productionBase() const = 0;
    virtual std::shared_ptr<Interceptor> createInterceptor(std::shared_ptr<HttpClient> httpClient,
                                                           std::shared_ptr<DevConfig> devConfig) = 0;
};

}  // namespace tavix
