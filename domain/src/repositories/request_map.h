#pragma once

#include <QJsonObject>

namespace tavix {

// Query parameters and request bodies that callers hand through to the API services.
using QueryMap = QJsonObject;
using BodyMap = QJsonObject;

}  // namespace tavix
