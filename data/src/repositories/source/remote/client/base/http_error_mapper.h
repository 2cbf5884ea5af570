#pragma once

#include "data/src/repositories/source/remote/client/base/http_client_error.h"

#include "shared/errors/remote_exception.h"

#include <exception>

namespace tavix {

// Turns whatever went wrong with a service call into its RemoteException. Total: never throws.
class HttpErrorMapper {
public:
    static RemoteException map(std::exception_ptr error);
    static RemoteException map(const HttpClientError& error);
};

}  // namespace tavix
