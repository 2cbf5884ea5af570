#pragma once
#include <QtGlobal>

namespace tavix::standin {

// The signed-in user of a request, derived from its bearer token only.
struct AuthContext {
    qint64 userId = 0;
    qint64 sessionId = 0;
};

}  // namespace tavix::standin
