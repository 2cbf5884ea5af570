#pragma once

#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <functional>
#include <optional>

namespace tavix {

// Cancels a server stream from the event loop. After cancel() no further message or end
// reaches the stream's handlers.
class StreamControl {
public:
    virtual ~StreamControl() = default;
    virtual void cancel() = 0;
};

// What a server stream hands to the event loop: each message, then its end once.
template <typename Message>
struct StreamHandlers {
    std::function<void(const Message&)> onMessage;
    std::function<void(const std::optional<GrpcError>&)> onEnd;  // no error when the peer ended it normally
};

}  // namespace tavix
