/*
 * Turns a parsed JSON reply body into the result type the caller asks for. The reply shape is
 * picked at run time from type(), while Result is fixed at compile time, so map() compares the two
 * and throws JsonFormatError when they differ. Objects inside the expected container go through
 * the caller's decoder; with no decoder, or with another kind of body, the whole body is converted
 * directly by fromJson(). A path such as "$._items[2]" is built along the way and handed to the
 * failure calls.
 */
#pragma once

#include "data/src/repositories/source/remote/client/base/data_list_response.h"
#include "data/src/repositories/source/remote/client/base/data_response.h"
#include "data/src/repositories/source/remote/client/base/data_without_data_response.h"
#include "data/src/repositories/source/remote/client/base/item_array_response.h"
#include "data/src/repositories/source/remote/client/base/meta.h"
#include "data/src/repositories/source/remote/client/base/success_response_mapper_type.h"

#include "shared/json/json_format_error.h"
#include "shared/json/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace tavix {

// Builds one item of a reply model from one JSON object.
template <typename T>
using Decoder = std::function<T(const JsonReader&)>;

namespace detail {

// Finds the type a decoder must return for a given Result: the inner T for the wrappers and lists
// below, otherwise Result itself. DataListResponse<int> therefore needs a Decoder<int>, not a
// decoder of the whole list.
template <typename T>
struct ResultItem {
    using type = T;
};
template <typename T>
struct ResultItem<DataResponse<T>> {
    using type = T;
};
template <typename T>
struct ResultItem<DataListResponse<T>> {
    using type = T;
};
template <typename T>
struct ResultItem<ItemArrayResponse<T>> {
    using type = T;
};
template <typename T>
struct ResultItem<QList<T>> {
    using type = T;
};
// There is no item here, but Decoder still needs a type. QJsonValue fits because fromJson() hands
// it back unchanged.
template <>
struct ResultItem<DataWithoutDataResponse> {
    using type = QJsonValue;
};

// These traits let fromJson() recognise optionals and lists and recurse into their value_type.
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<QList<T>> : std::true_type {};

// A JSON value taken as a C++ value of a JSON-like type; any other type or form is a type error.
template <typename T>
T fromJson(const QJsonValue& value, const QString& where)
{
    if constexpr (std::is_same_v<T, QJsonValue>) {
        return value;
    } else if constexpr (IsOptional<T>::value) {
        // Null and absent both become an empty optional. Any other value is converted as the inner
        // type, so a wrong type still fails instead of turning into "empty".
        if (value.isNull() || value.isUndefined()) {
            return std::nullopt;
        }
        return fromJson<typename T::value_type>(value, where);
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        if (!value.isObject()) {
            JsonReader::fail(where, QStringLiteral("object"), value);
        }
        return value.toObject();
    } else if constexpr (std::is_same_v<T, QJsonArray>) {
        if (!value.isArray()) {
            JsonReader::fail(where, QStringLiteral("array"), value);
        }
        return value.toArray();
    } else if constexpr (std::is_same_v<T, bool>) {
        // Must stay ahead of the integral branch, because bool is itself an integral type in C++.
        return JsonReader::asFlag(value, where);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(JsonReader::asInteger(value, where));
    } else if constexpr (std::is_floating_point_v<T>) {
        return JsonReader::asNumber(value, where);
    } else if constexpr (std::is_same_v<T, QString>) {
        return JsonReader::asText(value, where);
    } else if constexpr (IsList<T>::value) {
        if (!value.isArray()) {
            JsonReader::fail(where, QStringLiteral("array"), value);
        }
        const QJsonArray items = value.toArray();
        T result;
        result.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            // The index is added to the path at each level, so the first element of the third
            // inner list is reported as "$[2][0]".
            result.push_back(fromJson<typename T::value_type>(items.at(i), QStringLiteral("%1[%2]").arg(where).arg(i)));
        }
        return result;
    } else {
        // A run-time throw, not a static_assert: map() instantiates this for model types too, and
        // they get here only without a decoder or with a body of another kind.
        throw JsonFormatError(where + QStringLiteral(": a reply model needs a decoder"));
    }
}

// The mapped outcome must have the caller's result type; anything else is a type error.
template <typename Result, typename Produced>
Result as(Produced&& produced)
{
    // The types must be identical, with no conversion tried. The other branch has to compile
    // because map() instantiates every case for each Result; asking for QList<int> from a
    // dataJsonObject mapper produces DataResponse<int> and ends in the throw.
    if constexpr (std::is_same_v<Result, std::decay_t<Produced>>) {
        return std::forward<Produced>(produced);
    } else {
        throw JsonFormatError(QStringLiteral("$: the reply does not have the expected result type"));
    }
}

JsonReader envelope(const QJsonValue& body);

template <typename Item>
QList<Item> decodeEach(const QJsonArray& items, const Decoder<Item>& decoder, const QString& where)
{
    QList<Item> result;
    result.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonValue element = items.at(i);
        const QString at = QStringLiteral("%1[%2]").arg(where).arg(i);
        // QJsonValue::toObject() gives an empty object for any other type, so without this check a
        // null element would reach the decoder looking like an object with no fields.
        if (!element.isObject()) {
            JsonReader::fail(at, QStringLiteral("object"), element);
        }
        result.push_back(decoder(JsonReader(element.toObject(), at)));
    }
    return result;
}

template <typename Item>
DataResponse<Item> readDataResponse(const QJsonValue& body, const Decoder<Item>& decoder)
{
    // The fallback converts the body itself, not its "data" member: null gives an empty
    // DataResponse, and a bare 5 gives a DataResponse<int> holding 5.
    if (!decoder || !body.isObject()) {
        return DataResponse<Item>{fromJson<std::optional<Item>>(body, QStringLiteral("$"))};
    }
    const JsonReader json = envelope(body);
    // An envelope without "data" is a valid empty result, and the decoder is not called.
    if (!json.has(QStringLiteral("data"))) {
        return {};
    }
    return DataResponse<Item>{decoder(json.child(QStringLiteral("data")))};
}

template <typename Item>
DataListResponse<Item> readDataList(const QJsonValue& body, const Decoder<Item>& decoder)
{
    // Same fallback as for a single item: a bare [1, 2] becomes the list with no meta, and null
    // leaves both fields empty.
    if (!decoder || !body.isObject()) {
        return DataListResponse<Item>{fromJson<std::optional<QList<Item>>>(body, QStringLiteral("$")), std::nullopt};
    }
    const JsonReader json(body.toObject());
    DataListResponse<Item> result;
    // The two members are read independently. When optArray() yields nothing, data stays nullopt,
    // which callers can tell apart from an empty list.
    if (const auto items = json.optArray(QStringLiteral("data"))) {
        result.data = decodeEach(*items, decoder, QStringLiteral("$.data"));
    }
    if (const auto meta = json.optChild(QStringLiteral("meta"))) {
        result.meta = Meta::fromJson(*meta);
    }
    return result;
}

template <typename Item>
ItemArrayResponse<Item> readItemArray(const QJsonValue& body, const Decoder<Item>& decoder)
{
    // The target is a plain QList, not an optional one, so a null body is a type error here,
    // unlike in readDataList().
    if (!decoder || !body.isObject()) {
        return ItemArrayResponse<Item>{std::nullopt, fromJson<QList<Item>>(body, QStringLiteral("$"))};
    }
    const JsonReader json(body.toObject());
    ItemArrayResponse<Item> result;
    if (const auto meta = json.optChild(QStringLiteral("_meta"))) {
        result.meta = Meta::fromJson(*meta);
    }
    result.items = decodeEach(json.array(QStringLiteral("_items")), decoder, QStringLiteral("$._items"));
    return result;
}

DataWithoutDataResponse readWithoutData(const QJsonValue& body);

}  // namespace detail

template <typename Result>
using ResultItemT = typename detail::ResultItem<Result>::type;

// The reply mappers, one per SuccessResponseMapperType; they hold no state.
class BaseSuccessResponseMapper {
public:
    virtual ~BaseSuccessResponseMapper() = default;
    virtual SuccessResponseMapperType type() const = 0;

    static std::shared_ptr<BaseSuccessResponseMapper> fromType(SuccessResponseMapperType type);

    // The reply body as the caller's result. Throws JsonFormatError when it does not fit.
    template <typename Result>
    Result map(const QJsonValue& body, const Decoder<ResultItemT<Result>>& decoder) const
    {
        using Item = ResultItemT<Result>;
        // There is no default case, so a compiler can warn when a new enumerator is not handled.
        switch (type()) {
        case SuccessResponseMapperType::dataJsonObject:
            return detail::as<Result>(detail::readDataResponse<Item>(body, decoder));
        case SuccessResponseMapperType::dataJsonObjectWithoutData:
            return detail::as<Result>(detail::readWithoutData(body));
        case SuccessResponseMapperType::dataJsonArray:
            return detail::as<Result>(detail::readDataList<Item>(body, decoder));
        case SuccessResponseMapperType::jsonObject:
            // The decoder returns Item, so as() accepts it only when Result is its own item type,
            // as with a plain model. A wrapper such as DataResponse<T> has item type T and is
            // rejected.
            if (decoder && body.isObject()) {
                return detail::as<Result>(decoder(JsonReader(body.toObject())));
            }
            return detail::fromJson<Result>(body, QStringLiteral("$"));
        case SuccessResponseMapperType::jsonArray:
            // Decoded elements form a QList<Item>, so Result must be exactly that. Without a
            // decoder, a QList<int> is still filled from [1, 2] by fromJson().
            if (decoder && body.isArray()) {
                return detail::as<Result>(detail::decodeEach(body.toArray(), decoder, QStringLiteral("$")));
            }
            return detail::fromJson<Result>(body, QStringLiteral("$"));
        case SuccessResponseMapperType::itemArray:
            return detail::as<Result>(detail::readItemArray<Item>(body, decoder));
        }
        // Reached only when type() returns a value outside the listed enumerators.
        throw JsonFormatError(QStringLiteral("$: unknown reply shape"));
    }
};

}  // namespace tavix
