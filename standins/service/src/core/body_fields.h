#pragma once
#include "shared/json/json_reader.h"

#include <QString>

namespace tavix::standin {

// Required members of a request body; a missing or empty one is a 400 "error.validation".
QString requireText(const JsonReader& body, const QString& key);
qint64 requireInteger(const JsonReader& body, const QString& key);

}  // namespace tavix::standin
