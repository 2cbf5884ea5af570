#pragma once

#include "data/src/repositories/source/remote/client/base/http_client.h"
#include "data/src/repositories/source/remote/client/base/http_transport.h"

#include "shared/async/timer_service.h"

#include <memory>

namespace tavix {

// Makes the HTTP clients of the REST clients. All of them share one transport and one timer
// service: by default the Qt transport (trusting the extra CA of the TAVIX_EXTRA_CA_CERT
// setting) and the Qt timers. The data registration installs the locator's transport and timers
// (registering the default transport there when the composition root or a test has none).
class HttpClientBuilder {
public:
    static constexpr std::chrono::seconds defaultTimeout{90};

    // Base address as given; absent time-outs become 90 s; no send time-out.
    static std::shared_ptr<HttpClient> createClient(const HttpBaseOptions& options);

    // Installs the transport and timers of clients made from now on (nullptr keeps the default).
    static void setEnvironment(std::shared_ptr<HttpTransport> transport, TimerService* timers);
    // Back to the defaults; the transport in use goes with its last client.
    static void resetEnvironment();

    // The transport and timer service of clients made now.
    static std::shared_ptr<HttpTransport> transport();
    static TimerService& timers();
};

}  // namespace tavix
