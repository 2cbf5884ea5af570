#pragma once

#include "feature_universal/src/domain/entity/entity_json.h"

#include <QString>

namespace tavix {

// One network of a payment option.
struct NetworkModel {
    QString name;
    QString network;

    // Keys are the field names.
    OrderedJson toJson() const { return EntityJson::write(*this); }

    bool operator==(const NetworkModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "NetworkModel";
    static constexpr auto fields() { return std::tuple{field("name", &NetworkModel::name), field("network", &NetworkModel::network)}; }
};

}  // namespace tavix
