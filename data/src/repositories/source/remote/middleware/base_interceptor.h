#pragma once

#include "data/src/repositories/source/remote/client/base/interceptor.h"

namespace tavix {

// Common base of the application's own interceptors: passes everything on unchanged.
class BaseInterceptor : public Interceptor {};

}  // namespace tavix
