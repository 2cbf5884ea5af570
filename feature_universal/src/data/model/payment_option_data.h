/*
 * Describes one payment option, the middle level between a payment system and its networks, with
 * the table of its JSON keys.
 */
#pragma once

#include "feature_universal/src/data/model/network_data.h"
#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// One way of paying within a payment system.
struct PaymentOptionData {
    QString currency;
    // Both languages are carried side by side; no choice between them is made at this level.
    QString descriptionEn;
    QString descriptionRu;
    QString icon;
    QString name;
    QList<NetworkData> networks;

    static PaymentOptionData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    // Networks are compared in order, so the same networks in another order make the options
    // unequal.
    bool operator==(const PaymentOptionData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "PaymentOptionData";
    static constexpr auto fields()
    {
        using T = PaymentOptionData;
        return std::tuple{jsonField("currency", "currency", &T::currency),
                          jsonField("description_en", "descriptionEn", &T::descriptionEn),
                          jsonField("description_ru", "descriptionRu", &T::descriptionRu),
                          jsonField("icon", "icon", &T::icon),
                          jsonField("name", "name", &T::name),
                          jsonField("networks", "networks", &T::networks)};
    }
};

}  // namespace tavix
