#include "data/src/repositories/source/remote/client/base/http_client_builder.h"

#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "shared/config/service_locator.h"

namespace tavix {

namespace {

struct Environment {
    std::shared_ptr<HttpTransport> transport;
    TimerService* timers = nullptr;
};

Environment& environment()
{
    static Environment current;
    return current;
}

// The process's timer service, registered by the composition root.
TimerService& defaultTimers()
{
    return *serviceLocator().get<TimerService>();
}

}  // namespace

std::shared_ptr<HttpClient> HttpClientBuilder::createClient(const HttpBaseOptions& options)
{
    HttpBaseOptions base;
    base.baseUrl = options.baseUrl;
    base.connectTimeout = options.connectTimeout.value_or(defaultTimeout);
    base.receiveTimeout = options.receiveTimeout.value_or(defaultTimeout);
    return std::make_shared<HttpClient>(base, transport(), timers());
}

void HttpClientBuilder::setEnvironment(std::shared_ptr<HttpTransport> transport, TimerService* timers)
{
    environment() = Environment{std::move(transport), timers};
}

std::shared_ptr<HttpTransport> HttpClientBuilder::transport()
{
    Environment& current = environment();
    if (!current.transport) {
        // Made on first use and kept until the environment is reset, so that the program can let
        // it go while Qt still runs.
        current.transport = QtHttpTransport::fromSetting();
    }
    return current.transport;
}

TimerService& HttpClientBuilder::timers()
{
    return environment().timers ? *environment().timers : defaultTimers();
}

void HttpClientBuilder::resetEnvironment()
{
    environment() = Environment{};
}

}  // namespace tavix
