/*
 * Picks the mapper that turns a failed reply's body into messages. The choice goes by the body's
 * JSON type and, for an object, by whether its first member holds text. As the parsed object has
 * lost the order of its members, that first member is looked up in the raw text with a small
 * scanner.
 */
#include "data/src/repositories/source/remote/client/base/base_error_response_mapper.h"

#include "data/src/repositories/source/remote/client/base/array_json_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_array_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_object_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/line_error_mapper.h"

#include <optional>

namespace tavix {

namespace {

qsizetype skipSpace(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    return at;
}

// Whether the first member of the object written in `raw` has a text value; none when the
// text is not such an object.
std::optional<bool> firstValueIsTextOnWire(const QByteArray& raw)
{
    qsizetype at = skipSpace(raw, 0);
    if (at >= raw.size() || raw[at] != '{') {
        return std::nullopt;
    }
    at = skipSpace(raw, at + 1);
    if (at >= raw.size() || raw[at] != '"') {
        return std::nullopt;
    }
    for (++at; at < raw.size() && raw[at] != '"'; ++at) {
        // Steps over the escaped character, so that a \" inside the key does not end it.
        if (raw[at] == '\\') {
            ++at;
        }
    }
    // For a key that is never closed this moves past the end, and the size check below then gives
    // none.
    at = skipSpace(raw, at + 1);
    if (at >= raw.size() || raw[at] != ':') {
        return std::nullopt;
    }
    at = skipSpace(raw, at + 1);
    if (at >= raw.size()) {
        return std::nullopt;
    }
    return raw[at] == '"';
}

}  // namespace

std::shared_ptr<BaseErrorResponseMapper> BaseErrorResponseMapper::fromType(const QJsonValue& body, const QByteArray& rawBody)
{
    if (body.isArray()) {
        return std::make_shared<ArrayJsonErrorMapper>();
    }
    if (body.isObject()) {
        const QJsonObject object = body.toObject();
        // Must come before the lookup below, since an empty object has no first member to read.
        if (object.isEmpty()) {
            return std::make_shared<JsonArrayErrorMapper>();
        }
        // For {"b":"x","a":[1]} the raw text gives "b", which is text, while the sorted object
        // would give "a", a list. The sorted order decides only when the raw text is absent or
        // cannot be scanned.
        const bool firstIsText = firstValueIsTextOnWire(rawBody).value_or(object.begin().value().isString());
        if (firstIsText) {
            return std::make_shared<JsonObjectErrorMapper>();
        }
        return std::make_shared<JsonArrayErrorMapper>();
    }
    return std::make_shared<LineErrorMapper>();
}

}  // namespace tavix
