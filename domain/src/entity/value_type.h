/*
 * Turns a type's tuple of field names and member pointers into text and a hash. describe() walks
 * the tuple and hands each member to valueText or secretText; qHash() walks the same tuple through
 * describedHash and valueHash. Both paths recurse into lists, maps, optionals and nested types,
 * choosing a branch at compile time from the member's type. Order matters: exact types are tested
 * before looser shapes such as "has begin and end", and enum names are found by position.
 */
#pragma once

// Text form and hash of the domain's value types, generated from one field list per type.
// A type opts in with
//     static constexpr const char* typeName = "ServerModel";
//     static constexpr auto fields() { return std::tuple{field("id", &ServerModel::id), ...}; }
// and then has `describe(value)` ("ServerModel(id: 1, ...)") and `qHash(value, seed)`, so it can key a
// QHash or QSet.

#include "shared/constants/vpn_protocol.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <chrono>
#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>

namespace tavix {

// Names of an enumeration's members, in declaration order; specialise per enumeration.
template <typename E>
struct EnumNames;

// Give one name per member, in the enum's own order; the compiler checks neither. The members must
// count up from 0 without gaps, because the numeric value is the array index.
#define TAVIX_ENUM_NAMES(Enum, ...)                                                  \
    template <>                                                                      \
    struct EnumNames<Enum> {                                                         \
        static constexpr const char* typeName = #Enum;                               \
        static constexpr std::array names{__VA_ARGS__};                              \
    }

// False for an enum without a TAVIX_ENUM_NAMES line. Such an enum can still be hashed, but
// printing it does not compile.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

// The member's own name ("login").
template <NamedEnum E>
QString enumName(E value)
{
    // A negative value wraps to a huge index, so the one comparison below rejects both ends and
    // yields an empty string.
    const auto index = static_cast<std::size_t>(value);
    return index < EnumNames<E>::names.size() ? QString::fromLatin1(EnumNames<E>::names[index]) : QString();
}

// The member of that exact name, or none.
template <NamedEnum E>
std::optional<E> enumFromName(const QString& name)
{
    // The position found becomes the value: "singbox" stops at i = 1 and gives the VpnProtocol
    // member with value 1. Case counts, so "Singbox" gives none.
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
        if (name == QLatin1String(EnumNames<E>::names[i])) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

TAVIX_ENUM_NAMES(VpnProtocol, "vless", "singbox", "shadowsocks");

enum class FieldKind { plain, secret };

template <typename T, typename M>
struct Field {
    const char* name;
    M T::*member;
    FieldKind kind = FieldKind::plain;
};

template <typename T, typename M>
constexpr Field<T, M> field(const char* name, M T::*member, FieldKind kind = FieldKind::plain)
{
    return {name, member, kind};
}

template <typename T>
concept Described = requires {
    T::typeName;
    T::fields();
};

namespace detail {

// Declared ahead because listText and valueText call each other, and argument-dependent lookup
// would not search detail for a type such as QString.
template <typename V>
QString valueText(const V& value);

template <typename V>
QString listText(const V& values)
{
    QStringList parts;
    for (const auto& value : values) {
        parts << valueText(value);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

template <typename V>
QString valueText(const V& value)
{
    // QString also has begin() and end(), so it must be caught before the container branch.
    // Likewise bool is an integral type and would otherwise print as a number.
    if constexpr (std::is_same_v<V, QString>) {
        return value;
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_floating_point_v<V>) {
        return QString::number(value);
    } else if constexpr (std::is_integral_v<V>) {
        return QString::number(value);
    } else if constexpr (NamedEnum<V>) {
        // Gives text such as "VpnProtocol.vless"; a value outside the names ends right after the
        // dot.
        return QLatin1String(EnumNames<V>::typeName) + QLatin1Char('.') + enumName(value);
    } else if constexpr (std::is_same_v<V, std::chrono::seconds>) {
        return QString::number(value.count()) + QLatin1Char('s');
    } else if constexpr (std::is_same_v<V, QDateTime>) {
        // Converting to UTC gives one text for the same moment held in different time zones.
        return value.isValid() ? value.toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("null");
    } else if constexpr (std::is_same_v<V, QUrl>) {
        return value.toString();
    } else if constexpr (std::is_same_v<V, QJsonObject>) {
        return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
    } else if constexpr (requires { value.has_value(); *value; }) {
        return value.has_value() ? valueText(*value) : QStringLiteral("null");
    } else if constexpr (requires { value.keyValueBegin(); }) {
        QStringList parts;
        for (auto it = value.keyValueBegin(); it != value.keyValueEnd(); ++it) {
            parts << valueText(it->first) + QStringLiteral(": ") + valueText(it->second);
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    } else if constexpr (requires { value.begin(); value.end(); }) {
        return listText(value);
    } else {
        // Nested domain types end up here, and their own toString() masks their secrets. A type
        // without toString() does not compile.
        return value.toString();
    }
}

// A secret shows only whether it is set.
template <typename V>
QString secretText(const V& value)
{
    if constexpr (std::is_same_v<V, QString>) {
        return value.isEmpty() ? QString() : QStringLiteral("<redacted>");
    } else {
        // Only strings are tested for being empty; a secret of another type prints as redacted
        // whatever it holds.
        return QStringLiteral("<redacted>");
    }
}

inline size_t combine(size_t seed, size_t hash)
{
    return QtPrivate::QHashCombine()(seed, hash);
}

template <Described T>
size_t describedHash(const T& value, size_t seed);

template <typename V>
size_t valueHash(const V& value, size_t seed)
{
    // Uses the number, not the name, so an enum needs no name list to be hashed.
    if constexpr (std::is_enum_v<V>) {
        return ::qHash(static_cast<std::underlying_type_t<V>>(value), seed);
    } else if constexpr (std::is_same_v<V, std::chrono::seconds>) {
        return ::qHash(static_cast<qint64>(value.count()), seed);
    } else if constexpr (Described<V>) {
        return describedHash(value, seed);
    } else if constexpr (requires { value.has_value(); *value; }) {
        // The marker 1 or 0 keeps a present value such as 0 on a different path from an absent
        // one.
        return value.has_value() ? valueHash(*value, combine(seed, 1)) : combine(seed, 0);
    } else if constexpr (requires { value.keyValueBegin(); }) {
        size_t hash = seed;
        for (auto it = value.keyValueBegin(); it != value.keyValueEnd(); ++it) {
            hash = valueHash(it->second, valueHash(it->first, hash));
        }
        return hash;
    } else if constexpr (std::is_same_v<V, QString> || std::is_same_v<V, QJsonObject>) {
        return ::qHash(value, seed);
    } else if constexpr (requires { value.begin(); value.end(); }) {
        // Mixing in the size marks where a list ends. Without it, neighbouring lists ["a"], [] and
        // [], ["a"] would feed the same chain and collide.
        size_t hash = combine(seed, static_cast<size_t>(value.size()));
        for (const auto& element : value) {
            hash = valueHash(element, hash);
        }
        return hash;
    } else {
        // The leading :: is needed: tavix::qHash hides Qt's overloads, and argument-dependent
        // lookup finds nothing for plain numbers.
        return ::qHash(value, seed);
    }
}

template <Described T>
size_t describedHash(const T& value, size_t seed)
{
    size_t hash = seed;
    // The fold runs left to right and each result seeds the next field, so swapping the values of
    // two fields normally changes the hash.
    std::apply([&](const auto&... fields) { ((hash = valueHash(value.*(fields.member), hash)), ...); },
               T::fields());
    return hash;
}

}  // namespace detail

// "TypeName(field: value, ...)", secrets masked, absent values "null". Unconstrained so that a
// type can call it from a member defined before its field list.
template <typename T>
QString describe(const T& value, const QString& typeName = QString::fromLatin1(T::typeName))
{
    QStringList parts;
    std::apply(
        [&](const auto&... fields) {
            ((parts << QString::fromLatin1(fields.name) + QStringLiteral(": ")
                           + (fields.kind == FieldKind::secret ? detail::secretText(value.*(fields.member))
                                                               : detail::valueText(value.*(fields.member)))),
             ...);
        },
        T::fields());
    return typeName + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// No default seed: Qt derives a two-argument qHash from a one-argument one, which would make
// every hash lookup ambiguous.
template <Described T>
size_t qHash(const T& value, size_t seed)
{
    // Qt's containers pass a seed that varies between runs, so a result must not be stored or
    // sent.
    return detail::describedHash(value, seed);
}

}  // namespace tavix
