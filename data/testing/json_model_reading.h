#pragma once

#include "shared/json/json_format_error.h"
#include "shared/json/json_reader.h"

#include <QByteArray>

namespace tavix::testing {

// A reply model read from JSON text, as the REST clients read a reply's object.
template <typename T>
T readModel(const char* json)
{
    return T::fromJson(JsonReader::parseObject(QByteArray(json)));
}

// Whether reading the JSON text as that model fails the reply as malformed.
template <typename T>
bool readingFails(const char* json)
{
    try {
        readModel<T>(json);
    } catch (const JsonFormatError&) {
        return true;
    }
    return false;
}

}  // namespace tavix::testing
