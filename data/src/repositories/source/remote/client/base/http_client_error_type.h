#pragma once

#include <QString>

namespace tavix {

// The HTTP client's failure categories, in the client's order.
enum class HttpClientErrorType {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,  // a reply outside 200 to 299
    cancel,
    connectionError,
    unknown,  // anything else, with a cause
};

QString httpClientErrorTypeName(HttpClientErrorType type);

}  // namespace tavix
