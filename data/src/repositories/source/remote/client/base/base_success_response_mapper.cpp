/*
 * Supplies the mapper for a successful reply's form, along with helpers for replies wrapped in an
 * envelope. envelope() checks the outer object and returns a reader on it, from which a caller can
 * go on to read the payload. fromType() creates a new mapper on each call.
 */
#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"

#include "data/src/repositories/source/remote/client/base/data_json_object_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/data_json_object_without_data_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/data_json_array_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_object_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_array_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/item_json_array_response_mapper.h"

namespace tavix {

namespace detail {

// The body must be an object; a list, a text or a missing body is reported at the path "$".
JsonReader envelope(const QJsonValue& body)
{
    if (!body.isObject()) {
        JsonReader::fail(QStringLiteral("$"), QStringLiteral("object"), body);
    }
    // The envelope's own members must have their types, though they are not kept.
    JsonReader json(body.toObject());
    // These four reads are made for their type checks alone, and their results are dropped.
    // Removing them would let a reply with a wrongly typed "status" or "message" through.
    json.optNumber(QStringLiteral("status"));
    json.optFlag(QStringLiteral("success"));
    json.optText(QStringLiteral("errors"));
    json.optText(QStringLiteral("message"));
    return json;
}

DataWithoutDataResponse readWithoutData(const QJsonValue& body)
{
    // Called only for its checks: a malformed envelope still fails, although there is no data to
    // return.
    envelope(body);
    return {};
}

}  // namespace detail

std::shared_ptr<BaseSuccessResponseMapper> BaseSuccessResponseMapper::fromType(SuccessResponseMapperType type)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a type added without its case.
    switch (type) {
    case SuccessResponseMapperType::dataJsonObject:
        return std::make_shared<DataJsonObjectResponseMapper>();
    case SuccessResponseMapperType::dataJsonObjectWithoutData:
        return std::make_shared<DataJsonObjectWithoutDataResponseMapper>();
    case SuccessResponseMapperType::dataJsonArray:
        return std::make_shared<DataJsonArrayResponseMapper>();
    case SuccessResponseMapperType::jsonObject:
        return std::make_shared<JsonObjectResponseMapper>();
    case SuccessResponseMapperType::jsonArray:
        return std::make_shared<JsonArrayResponseMapper>();
    case SuccessResponseMapperType::itemArray:
        return std::make_shared<ItemJsonArrayResponseMapper>();
    }
    // Reached only by a value that matches no case, which is then treated as a plain JSON object.
    return std::make_shared<JsonObjectResponseMapper>();
}

}  // namespace tavix
