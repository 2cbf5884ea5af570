#pragma once

#include <QString>

namespace tavix {

// The verb of a call. `delete_` is "delete" (a C++ keyword).
enum class RestMethod { get, post, put, patch, delete_ };

// "GET", "POST", "PUT", "PATCH", "DELETE".
QString restMethodVerb(RestMethod method);
// "RestMethod.get" and so on.
QString restMethodText(RestMethod method);

}  // namespace tavix
