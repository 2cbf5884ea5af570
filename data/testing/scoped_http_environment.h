#pragma once

#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/testing/fake_http_transport.h"

#include "shared/testing/support/fake_timer_service.h"

#include <memory>

namespace tavix::testing {

// Clients made while it lives use the given transport and timers (real ones for nullptr, for
// tests against a loopback server).
class ScopedHttpEnvironment {
public:
    ScopedHttpEnvironment(std::shared_ptr<HttpTransport> transport, TimerService* timers)
    {
        HttpClientBuilder::setEnvironment(std::move(transport), timers ? timers : &m_realTimers);
    }
    ~ScopedHttpEnvironment() { HttpClientBuilder::resetEnvironment(); }
    ScopedHttpEnvironment(const ScopedHttpEnvironment&) = delete;
    ScopedHttpEnvironment& operator=(const ScopedHttpEnvironment&) = delete;

private:
    QtTimerService m_realTimers;
};

// Virtual time and a scripted transport, installed for the clients made while it lives.
struct ScriptedHttp {
    FakeTimerService timers;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>(timers);
    ScopedHttpEnvironment environment{transport, &timers};
};

}  // namespace tavix::testing
