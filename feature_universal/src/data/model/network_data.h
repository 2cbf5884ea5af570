/*
 * Describes one network, the innermost level of the payment options tree: a system holds options,
 * and an option holds networks.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// One network of a payment option.
struct NetworkData {
    QString name;
    QString network;

    static NetworkData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const NetworkData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "NetworkData";
    static constexpr auto fields()
    {
        using T = NetworkData;
        // Key and member name are the same here, yet both are given, as jsonField takes them
        // separately.
        return std::tuple{jsonField("name", "name", &T::name),
                          jsonField("network", "network", &T::network)};
    }
};

}  // namespace tavix
