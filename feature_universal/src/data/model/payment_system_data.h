/*
 * Describes one payment system, the top of the tree of options and networks, with the table of its
 * JSON keys.
 */
#pragma once

#include "feature_universal/src/data/model/payment_option_data.h"
#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// One element of the payment options array; a missing "is_web_payment" reads as true.
struct PaymentSystemData {
    QString icon;
    // The one flag here that starts as true; changing the initialiser changes what a reply without
    // the key means.
    bool isWebPayment = true;
    QString name;
    // Held by value, so copying a system carries its options and their networks along.
    QList<PaymentOptionData> options;

    static PaymentSystemData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const PaymentSystemData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "PaymentSystemData";
    static constexpr auto fields()
    {
        using T = PaymentSystemData;
        return std::tuple{jsonField("icon", "icon", &T::icon),
                          jsonField("is_web_payment", "isWebPayment", &T::isWebPayment),
                          jsonField("name", "name", &T::name),
                          jsonField("options", "options", &T::options)};
    }
};

}  // namespace tavix
