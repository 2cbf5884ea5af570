/*
 * Writes entities to ordered JSON by walking their fields() list, with write and value calling
 * each other for nested entities.
 */
#pragma once

#include "domain/src/entity/value_type.h"
#include "shared/json/json_writer.h"

#include <QList>
#include <QString>

#include <tuple>
#include <type_traits>

namespace tavix {

// A described entity as a JSON object whose keys are its field names, nested lists included.
class EntityJson {
public:
    template <typename T>
    static OrderedJson write(const T& entity)
    {
        OrderedJson json = OrderedJson::object();
        // The comma fold runs left to right, so keys are set in the order of fields().
        std::apply([&](const auto&... fields) { (json.set(QString::fromLatin1(fields.name), value(entity.*(fields.member))), ...); },
                   T::fields());
        return json;
    }

private:
    template <typename V>
    static OrderedJson value(const V& v)
    {
        // QString is excluded because it also has value_type and begin(), and would otherwise
        // become an array of characters.
        if constexpr (Described<V>) {
            return write(v);
        } else if constexpr (requires { typename V::value_type; v.begin(); } && !std::is_same_v<V, QString>) {
            // An empty list gives [], not a missing key.
            OrderedJson array = OrderedJson::array();
            for (const auto& element : v) {
                array.append(value(element));
            }
            return array;
        } else {
            return OrderedJson(v);
        }
    }
};

}  // namespace tavix
