#pragma once

#include <QString>

namespace tavix {

// The shape of a successful reply, chosen per call.
enum class SuccessResponseMapperType {
    dataJsonObject,
    dataJsonObjectWithoutData,
    dataJsonArray,
    jsonObject,
    jsonArray,
    itemArray,
};

// "SuccessResponseMapperType.jsonObject" and so on.
QString successResponseMapperTypeText(SuccessResponseMapperType type);

}  // namespace tavix
