#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tavix {

class CancelToken;
class HttpClient;

// The one way remote pictures are fetched: https only, at most 256 KiB, 15 s, no headers of the
// application.
class RemoteSvgFetch {
public:
    static constexpr std::chrono::seconds timeout{15};

    // A plain client for such fetches.
    static std::shared_ptr<HttpClient> createClient();
    // The body of a 200 answer; nothing for any other status, a network error, an address that is
    // not https, or a body over the size cap.
    static QCoro::Task<std::optional<QByteArray>> fetch(std::shared_ptr<HttpClient> client,
                                                        std::shared_ptr<CancelToken> cancel, QString address);
};

}  // namespace tavix
