#pragma once

// Reply models from one field table each. A model is a plain struct whose default member values
// are the values of missing members; it lists its fields once:
//
//     struct CountryData {
//         qint64 id = 0;
//         QString isoName;
//         ...
//         static constexpr const char* typeName = "CountryData";
//         static constexpr auto fields()
//         {
//             using T = CountryData;
//             return std::tuple{jsonField("_id", "id", &T::id), jsonField("iso_name", "isoName", &T::isoName), ...};
//         }
//         static CountryData fromJson(const JsonReader& json) { return JsonModel::read<CountryData>(json); }
//         OrderedJson toJson() const { return JsonModel::write(*this); }
//         bool operator==(const CountryData&) const = default;
//         QString toString() const { return describe(*this); }
//     };
//
// and gets from the table: the strict reader, the writer (keys in field order, absent values as
// null), the text form "CountryData(id: 1, isoName: de, ...)" and qHash (value_type.h).
//
// Reading, per member type:
//   qint64          any JSON number, truncated toward zero (2.9 -> 2, -2.5 -> -2)
//   double          any JSON number
//   bool            true or false
//   QString         a string
//   QStringList     an array of strings
//   QList<Model>    an array of objects, each read by Model::fromJson
//   Model           an object, read by Model::fromJson (a nested model with its own table)
//   std::optional<X> as X; missing or null stays absent
//   anything else   through a JsonValueCodec<X> specialisation
// A missing or null member keeps the struct's default; any other JSON type throws
// JsonFormatError, which fails the whole reply as invalidResponse; unknown keys are ignored.
// A field may name its own reader (`lenient`), called only for a present, non-null value.
// Secret fields (FieldKind::secret) show only whether they are set in the text form.

#include "domain/src/entity/value_type.h"
#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>
#include <tuple>
#include <type_traits>

namespace tavix {

// Conversion of a member type the table reader does not know; specialise with
//     static X read(const QJsonValue& value, const QString& where);  // value present, not null
//     static OrderedJson write(const X& value);
template <typename X>
struct JsonValueCodec;

template <typename T, typename M>
struct JsonField {
    const char* key;   // JSON key, exact
    const char* name;  // member name, for the text form
    M T::*member;
    FieldKind kind = FieldKind::plain;
    M (*lenient)(const QJsonValue&) = nullptr;

    constexpr JsonField secret() const { return {key, name, member, FieldKind::secret, lenient}; }
    constexpr JsonField withReader(M (*reader)(const QJsonValue&)) const { return {key, name, member, kind, reader}; }
};

template <typename T, typename M>
constexpr JsonField<T, M> jsonField(const char* key, const char* name, M T::*member)
{
    return {key, name, member};
}

template <typename T>
concept JsonTableModel = requires(const JsonReader& json) {
    T::fields();
    { T::fromJson(json) } -> std::same_as<T>;
};

class JsonModel {
public:
    template <typename T>
    static T read(const JsonReader& json)
    {
        T model;
        const QJsonObject& object = json.object();
        std::apply([&](const auto&... fields) { (readField(model, object, json, fields), ...); }, T::fields());
        return model;
    }

    template <typename T>
    static OrderedJson write(const T& model)
    {
        OrderedJson json = OrderedJson::object();
        std::apply(
            [&](const auto&... fields) {
                ((json.set(QString::fromLatin1(fields.key), writeValue(model.*(fields.member)))), ...);
            },
            T::fields());
        return json;
    }

    // One value as its member type; `where` names it in a failure.
    template <typename M>
    static M readValue(const QJsonValue& value, const QString& where)
    {
        if constexpr (std::is_same_v<M, qint64>) {
            return JsonReader::asInteger(value, where);
        } else if constexpr (std::is_same_v<M, double>) {
            return JsonReader::asNumber(value, where);
        } else if constexpr (std::is_same_v<M, bool>) {
            return JsonReader::asFlag(value, where);
        } else if constexpr (std::is_same_v<M, QString>) {
            return JsonReader::asText(value, where);
        } else if constexpr (std::is_same_v<M, QStringList>) {
            const QJsonArray items = arrayOf(value, where);
            QStringList result;
            result.reserve(items.size());
            for (qsizetype i = 0; i < items.size(); ++i) {
                result.push_back(JsonReader::asText(items.at(i), elementWhere(where, i)));
            }
            return result;
        } else if constexpr (IsModelList<M>::value) {
            using Item = typename M::value_type;
            const QJsonArray items = arrayOf(value, where);
            M result;
            result.reserve(items.size());
            for (qsizetype i = 0; i < items.size(); ++i) {
                result.push_back(readObject<Item>(items.at(i), elementWhere(where, i)));
            }
            return result;
        } else if constexpr (JsonTableModel<M>) {
            return readObject<M>(value, where);
        } else {
            return JsonValueCodec<M>::read(value, where);
        }
    }

    template <typename M>
    static OrderedJson writeValue(const M& value)
    {
        if constexpr (IsOptional<M>::value) {
            return value.has_value() ? writeValue(*value) : OrderedJson();
        } else if constexpr (std::is_same_v<M, qint64> || std::is_same_v<M, double> || std::is_same_v<M, bool>
                             || std::is_same_v<M, QString>) {
            return OrderedJson(value);
        } else if constexpr (std::is_same_v<M, QStringList> || IsModelList<M>::value) {
            OrderedJson array = OrderedJson::array();
            for (const auto& element : value) {
                array.append(writeValue(element));
            }
            return array;
        } else if constexpr (JsonTableModel<M>) {
            return value.toJson();
        } else {
            return JsonValueCodec<M>::write(value);
        }
    }

private:
    template <typename X>
    struct IsOptional : std::false_type {};
    template <typename X>
    struct IsOptional<std::optional<X>> : std::true_type {};
    template <typename X>
    struct IsModelList : std::false_type {};
    template <typename X>
    struct IsModelList<QList<X>> : std::bool_constant<JsonTableModel<X>> {};

    static QString elementWhere(const QString& where, qsizetype index)
    {
        return where + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    }

    static QJsonArray arrayOf(const QJsonValue& value, const QString& where)
    {
        if (!value.isArray()) {
            JsonReader::fail(where, QStringLiteral("array"), value);
        }
        return value.toArray();
    }

    template <typename M>
    static M readObject(const QJsonValue& value, const QString& where)
    {
        if (!value.isObject()) {
            JsonReader::fail(where, QStringLiteral("object"), value);
        }
        return M::fromJson(JsonReader(value.toObject(), where));
    }

    template <typename T, typename M>
    static void readField(T& model, const QJsonObject& object, const JsonReader& json, const JsonField<T, M>& field)
    {
        const QJsonValue value = object.value(QLatin1String(field.key));
        if (value.isUndefined() || value.isNull()) {
            return;  // the struct's default stays
        }
        // The path is built only when needed: on a failure, or to hand down to a nested model.
        const auto where = [&]() { return pathOf(json, field.key); };
        if constexpr (IsOptional<M>::value) {
            if (field.lenient) {
                model.*(field.member) = field.lenient(value);
            } else {
                model.*(field.member) = readValue<typename M::value_type>(value, where());
            }
        } else {
            if (field.lenient) {
                model.*(field.member) = field.lenient(value);
            } else if constexpr (std::is_same_v<M, qint64> || std::is_same_v<M, double> || std::is_same_v<M, bool>
                                 || std::is_same_v<M, QString>) {
                model.*(field.member) = readScalar<M>(value, json, field.key);
            } else {
                model.*(field.member) = readValue<M>(value, where());
            }
        }
    }

    // Scalars name their place only when they fail: no text is built on the common path.
    template <typename M>
    static M readScalar(const QJsonValue& value, const JsonReader& json, const char* key)
    {
        if constexpr (std::is_same_v<M, qint64>) {
            const double number = value.toDouble();
            if (value.isDouble() && std::isfinite(number) && std::fabs(number) < 9.2e18) {
                return static_cast<qint64>(std::trunc(number));
            }
        } else if constexpr (std::is_same_v<M, double>) {
            if (value.isDouble()) {
                return value.toDouble();
            }
        } else if constexpr (std::is_same_v<M, bool>) {
            if (value.isBool()) {
                return value.toBool();
            }
        } else {
            if (value.isString()) {
                return value.toString();
            }
        }
        return readValue<M>(value, pathOf(json, key));
    }

    static QString pathOf(const JsonReader& json, const char* key);
};

}  // namespace tavix
