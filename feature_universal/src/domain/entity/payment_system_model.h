#pragma once

#include "feature_universal/src/domain/entity/payment_option_model.h"

#include <QList>
#include <QString>

namespace tavix {

// One payment system offered for a payment.
struct PaymentSystemModel {
    QString icon;
    bool isWebPayment = true;
    QString name;
    QList<PaymentOptionModel> options;  // in the server's order

    // The choice while none is offered: texts "", web payment, no options.
    static PaymentSystemModel empty() { return {}; }

    // Keys are the field names.
    OrderedJson toJson() const { return EntityJson::write(*this); }

    bool operator==(const PaymentSystemModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "PaymentSystemModel";
    static constexpr auto fields()
    {
        using T = PaymentSystemModel;
        return std::tuple{field("icon", &T::icon), field("isWebPayment", &T::isWebPayment), field("name", &T::name),
                          field("options", &T::options)};
    }
};

}  // namespace tavix
