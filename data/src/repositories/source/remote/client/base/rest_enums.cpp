/*
 * Turns the REST enums into text: the HTTP verb that goes into a request, and the qualified names
 * of both enums' values.
 */
#include "data/src/repositories/source/remote/client/base/rest_method.h"
#include "data/src/repositories/source/remote/client/base/success_response_mapper_type.h"

namespace tavix {

QString restMethodVerb(RestMethod method)
{
    switch (method) {
    case RestMethod::get:
        return QStringLiteral("GET");
    case RestMethod::post:
        return QStringLiteral("POST");
    case RestMethod::put:
        return QStringLiteral("PUT");
    case RestMethod::patch:
        return QStringLiteral("PATCH");
    case RestMethod::delete_:
        return QStringLiteral("DELETE");
    }
    // Reached only by a value outside the enum, which gives an empty verb.
    return {};
}

QString restMethodText(RestMethod method)
{
    return QStringLiteral("RestMethod.") + (method == RestMethod::delete_ ? QStringLiteral("delete") : restMethodVerb(method).toLower());
}

QString successResponseMapperTypeText(SuccessResponseMapperType type)
{
    // Indexed by the enum's numeric value, so the order must match its declaration: itemArray is 5
    // and picks the last entry. A new enumerator needs its name at the same position, or the
    // lookup reads a wrong entry or past the end.
    static const char* const names[] = {"dataJsonObject", "dataJsonObjectWithoutData", "dataJsonArray",
                                        "jsonObject",     "jsonArray",                 "itemArray"};
    return QStringLiteral("SuccessResponseMapperType.") + QLatin1String(names[static_cast<int>(type)]);
}

}  // namespace tavix
