/*
 * Reads typed values out of a JSON object and throws JsonFormatError, with the path and the types,
 * when a value does not fit. The optional getters fetch the value, treat a missing key and an
 * explicit null alike, and hand anything else to a strict conversion; the plain getters call them
 * and put a fallback in place of absence. Readers for nested objects carry a growing path such as
 * a.b[2] for the messages. rawMember() stands apart: it scans the original bytes, so a member's
 * exact text is kept instead of being parsed and written again.
 */
#include "shared/json/json_reader.h"

#include "shared/json/json_writer.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace tavix {

namespace {

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("undefined");
}

bool absent(const QJsonValue& value)
{
    // QJsonObject::value() gives Undefined for a missing key, so this one test covers both forms
    // of absence.
    return value.isUndefined() || value.isNull();
}

}  // namespace

JsonReader::JsonReader(QJsonObject object, QString path) : m_object(std::move(object)), m_path(std::move(path)) {}

JsonReader JsonReader::parseObject(const QByteArray& bytes)
{
    const QJsonValue value = parseValue(bytes);
    if (!value.isObject()) {
        fail(QStringLiteral("$"), QStringLiteral("object"), value);
    }
    return JsonReader(value.toObject());
}

QJsonValue JsonReader::parseValue(const QByteArray& bytes)
{
    // QJsonDocument takes only objects and arrays at the top; wrapping admits bare scalars.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]", &error);
    // The size test refuses input that only the added brackets make valid: "1,2" becomes an array
    // of two, and empty input an array of none.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
        throw JsonFormatError(QStringLiteral("Malformed JSON: %1").arg(error.errorString()));
    }
    return document.array().at(0);
}

void JsonReader::fail(const QString& where, const QString& expected, const QJsonValue& found)
{
    // Always throws, so callers convert right after their check without a return. A typical text
    // is "user.age: expected number, found string".
    throw JsonFormatError(QStringLiteral("%1: expected %2, found %3").arg(where, expected, typeName(found)));
}

QString JsonReader::where(const QString& key) const
{
    // The root reader has an empty path, so its keys appear bare, without a leading dot.
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

bool JsonReader::has(const QString& key) const
{
    return !absent(m_object.value(key));
}

QJsonValue JsonReader::raw(const QString& key) const
{
    // Hands the value over unchecked; a missing key comes back as Undefined, which keeps it
    // distinct from an explicit null.
    return m_object.value(key);
}

QString JsonReader::asText(const QJsonValue& value, const QString& where)
{
    if (!value.isString()) {
        fail(where, QStringLiteral("string"), value);
    }
    return value.toString();
}

bool JsonReader::asFlag(const QJsonValue& value, const QString& where)
{
    if (!value.isBool()) {
        fail(where, QStringLiteral("bool"), value);
    }
    return value.toBool();
}

double JsonReader::asNumber(const QJsonValue& value, const QString& where)
{
    if (!value.isDouble()) {
        fail(where, QStringLiteral("number"), value);
    }
    return value.toDouble();
}

qint64 JsonReader::asInteger(const QJsonValue& value, const QString& where)
{
    const double number = asNumber(value, where);
    // The bound lies just below 2^63, about 9.22e18, beyond which the cast to qint64 would be
    // undefined. The value passes through a double, so whole numbers are sure to be exact only up
    // to 2^53.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) {
        fail(where, QStringLiteral("integer in range"), value);
    }
    // Fractions are cut toward zero, not refused: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<qint64>(std::trunc(number));
}

QString JsonReader::text(const QString& key, const QString& fallback) const
{
    // The fallback stands in for absence only; a value of the wrong type still throws. The other
    // getters with a fallback follow the same rule.
    return optText(key).value_or(fallback);
}

bool JsonReader::flag(const QString& key, bool fallback) const
{
    return optFlag(key).value_or(fallback);
}

qint64 JsonReader::integer(const QString& key, qint64 fallback) const
{
    return optInteger(key).value_or(fallback);
}

double JsonReader::number(const QString& key, double fallback) const
{
    return optNumber(key).value_or(fallback);
}

std::optional<QString> JsonReader::optText(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value)) {
        return std::nullopt;
    }
    return asText(value, where(key));
}

std::optional<bool> JsonReader::optFlag(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value)) {
        return std::nullopt;
    }
    return asFlag(value, where(key));
}

std::optional<qint64> JsonReader::optInteger(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value)) {
        return std::nullopt;
    }
    return asInteger(value, where(key));
}

std::optional<double> JsonReader::optNumber(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value)) {
        return std::nullopt;
    }
    return asNumber(value, where(key));
}

JsonReader JsonReader::child(const QString& key) const
{
    // An absent child becomes an empty reader that keeps its path, so lookups can be chained: with
    // "a" missing, child("a").text("b", "x") gives "x".
    return optChild(key).value_or(JsonReader(QJsonObject(), where(key)));
}

std::optional<JsonReader> JsonReader::optChild(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value)) {
        return std::nullopt;
    }
    if (!value.isObject()) {
        fail(where(key), QStringLiteral("object"), value);
    }
    return JsonReader(value.toObject(), where(key));
}

QJsonArray JsonReader::array(const QString& key) const
{
    return optArray(key).value_or(QJsonArray());
}

std::optional<QJsonArray> JsonReader::optArray(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value)) {
        return std::nullopt;
    }
    if (!value.isArray()) {
        fail(where(key), QStringLiteral("array"), value);
    }
    return value.toArray();
}

QStringList JsonReader::texts(const QString& key) const
{
    QStringList result;
    const QJsonArray items = array(key);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // One bad element fails the whole list, and null counts as bad because elements do not go
        // through absent(). The index enters the path, as in tags[2].
        result << asText(items.at(i), QStringLiteral("%1[%2]").arg(where(key)).arg(i));
    }
    return result;
}

QList<qint64> JsonReader::integers(const QString& key) const
{
    QList<qint64> result;
    const QJsonArray items = array(key);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Elements get the same range check and truncation as a single integer, so [1.7, 2] gives
        // 1 and 2.
        result << asInteger(items.at(i), QStringLiteral("%1[%2]").arg(where(key)).arg(i));
    }
    return result;
}

JsonReader JsonReader::elementObject(const QJsonArray& items, qsizetype index, const QString& key) const
{
    const QString at = QStringLiteral("%1[%2]").arg(where(key)).arg(index);
    // QJsonArray::at() gives Undefined for an index out of range, so that case throws just as a
    // wrong type does. The key serves only the message path.
    const QJsonValue value = items.at(index);
    if (!value.isObject()) {
        fail(at, QStringLiteral("object"), value);
    }
    return JsonReader(value.toObject(), at);
}

namespace {

// Minimal scanner over well-formed JSON; returns the index just past the value at `i`, or -1.
qsizetype skipWhite(const QByteArray& text, qsizetype i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
        ++i;
    }
    return i;
}

qsizetype skipString(const QByteArray& text, qsizetype i)
{
    // Expects i on the opening quote, which the first increment steps over.
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Skips the escaped character, so an escaped quote does not end the string.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return -1;
}

qsizetype skipValue(const QByteArray& text, qsizetype i)
{
    if (i >= text.size()) {
        return -1;
    }
    if (text[i] == '"') {
        return skipString(text, i);
    }
    if (text[i] == '{' || text[i] == '[') {
        // Both bracket kinds share one counter, which suffices for well-formed text. For [{"a":1}]
        // the depth goes 1, 2, 1, 0, and the index after the last bracket is returned.
        int depth = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"') {
                // Strings are jumped as a whole, so brackets inside them leave the depth alone.
                i = skipString(text, i);
                if (i < 0) {
                    return -1;
                }
                // skipString() has already moved past the closing quote; the increment below would
                // lose a character.
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) {
                    return i + 1;
                }
            }
            ++i;
        }
        return -1;
    }
    // Numbers, true, false and null have no closing mark, so they run to the next separator or the
    // end of the text.
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && text[i] != ' ' && text[i] != '\n'
           && text[i] != '\r' && text[i] != '\t') {
        ++i;
    }
    return i;
}

}  // namespace

std::optional<QByteArray> JsonReader::rawMember(const QByteArray& bytes, const QString& key)
{
    // Keys are compared as quoted bytes without unescaping, so a key matches only when the text
    // escapes it just as jsonQuote() does.
    const QByteArray wanted = jsonQuote(key);
    qsizetype i = skipWhite(bytes, 0);
    // Anything but an object at the top gives nullopt; scanning failures further on do the same
    // instead of throwing.
    if (i >= bytes.size() || bytes[i] != '{') {
        return std::nullopt;
    }
    i = skipWhite(bytes, i + 1);
    while (i < bytes.size() && bytes[i] == '"') {
        const qsizetype keyEnd = skipString(bytes, i);
        if (keyEnd < 0) {
            return std::nullopt;
        }
        const QByteArray name = bytes.mid(i, keyEnd - i);
        i = skipWhite(bytes, keyEnd);
        if (i >= bytes.size() || bytes[i] != ':') {
            return std::nullopt;
        }
        const qsizetype valueStart = skipWhite(bytes, i + 1);
        const qsizetype valueEnd = skipValue(bytes, valueStart);
        if (valueEnd < 0) {
            return std::nullopt;
        }
        if (name == wanted) {
            // The first match wins if a key is repeated. For { "a" : [1, 2] } and key a the result
            // is [1, 2], inner space included, outer space not.
            return bytes.mid(valueStart, valueEnd - valueStart);
        }
        i = skipWhite(bytes, valueEnd);
        // After the last member i rests on the closing brace, which is no quote and so ends the
        // loop.
        if (i < bytes.size() && bytes[i] == ',') {
            i = skipWhite(bytes, i + 1);
        }
    }
    return std::nullopt;
}

}  // namespace tavix
