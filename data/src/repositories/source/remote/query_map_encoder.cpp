/*
 * Turns JSON values into the texts of a query string. The map overload copies its members into a
 * list and passes it to the list overload, which drops null members and formats the rest with
 * valueText().
 */
#include "data/src/repositories/source/remote/query_map_encoder.h"

#include "shared/json/json_writer.h"

#include <QLocale>
#include <QMetaType>
#include <QVariant>

namespace tavix {

QueryParameters QueryMapEncoder::toParameters(const QueryMap& query)
{
    QList<QPair<QString, QJsonValue>> entries;
    for (auto it = query.begin(); it != query.end(); ++it) {
        entries.append({it.key(), it.value()});
    }
    return toParameters(entries);
}

QueryParameters QueryMapEncoder::toParameters(const QList<QPair<QString, QJsonValue>>& entries)
{
    QueryParameters parameters;
    for (const auto& [key, value] : entries) {
        if (!value.isNull() && !value.isUndefined()) {
            parameters.append({key, valueText(value)});
        }
    }
    return parameters;
}

QString QueryMapEncoder::valueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Only the variant still tells an integer (10) from a real (10.0).
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong) {
            // Going through long long keeps integers above 2^53 exact: 9007199254740993 would be
            // rounded to 9007199254740992 as a double.
            return QString::number(number.toLongLong());
        }
        return realText(value.toDouble());
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(OrderedJson(value).toJson());
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and undefined give an empty text. toParameters() filters them out first, so this
    // concerns direct callers of valueText().
    return {};
}

QString QueryMapEncoder::realText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 12.0 prints as "12" and becomes "12.0", while "9.99" stays. An exponent already marks a
    // real, and the test for 'n' keeps "inf" and "nan" from getting a fraction.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

}  // namespace tavix
