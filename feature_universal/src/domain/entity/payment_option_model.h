#pragma once

#include "feature_universal/src/domain/entity/network_model.h"

#include <QList>
#include <QString>

namespace tavix {

// One way of paying within a payment system.
struct PaymentOptionModel {
    QString currency;
    QString descriptionEn;
    QString descriptionRu;
    QString icon;
    QString name;
    QList<NetworkModel> networks;  // in the server's order

    // All texts "", no networks.
    static PaymentOptionModel empty() { return {}; }

    // Keys are the field names.
    OrderedJson toJson() const { return EntityJson::write(*this); }

    bool operator==(const PaymentOptionModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "PaymentOptionModel";
    static constexpr auto fields()
    {
        using T = PaymentOptionModel;
        return std::tuple{field("currency", &T::currency), field("descriptionEn", &T::descriptionEn),
                          field("descriptionRu", &T::descriptionRu), field("icon", &T::icon),
                          field("name", &T::name), field("networks", &T::networks)};
    }
};

}  // namespace tavix
