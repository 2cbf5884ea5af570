/*
 * Holds one invoice as a plain value with defaults for every member, equality over all of them and
 * a field list that generic code can walk. It converts and checks nothing.
 */
#pragma once

#include "feature_universal/src/domain/entity/state_invoice_payment.h"

#include <QString>

namespace tavix {

// One invoice; dates stay the server's ISO-8601 texts.
struct BillingInfoModel {
    qint64 id = 0;
    QString created;
    QString updated;
    // Has meaning only together with currency, which is stored apart.
    double price = 0.0;
    QString currency;
    // Stays unknown until a state is set, so a fresh invoice does not pass for pending or paid.
    StateInvoicePayment state = StateInvoicePayment::unknown;
    // The number and the text in payMethodStr are independent members; nothing here keeps them in
    // step.
    qint64 payMethod = 0;
    QString payMethodStr;
    QString paidDate;
    QString externalId;
    // Kept apart from couponCode; filling one does not fill the other.
    QString promocode;
    QString couponCode;
    qint64 discount = 0;
    qint64 planId = 0;    // 0 when the invoice is not for a plan
    qint64 planType = 0;  // 0 when the invoice is not for a plan
    qint64 userId = 0;
    qint64 balanceId = 0;
    QString ipOfCreate;
    QString ipOfConfirm;
    QString closeDate;
    QString expireDateAfter;  // "" when the server gives none
    QString fileName;
    QString payLink;
    QString uuid;

    // Compares every member exactly, dates as text: the same instant written once with Z and once
    // with +00:00 makes two invoices unequal.
    bool operator==(const BillingInfoModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "BillingInfoModel";
    // Pairs each name with its member pointer, in declaration order. A new member joins the
    // equality by itself but must be added here by hand, or code that walks the list will miss it.
    // The member types differ, so the list is a tuple and not an array.
    static constexpr auto fields()
    {
        using T = BillingInfoModel;
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("price", &T::price),
                          field("currency", &T::currency),
                          field("state", &T::state),
                          field("payMethod", &T::payMethod),
                          field("payMethodStr", &T::payMethodStr),
                          field("paidDate", &T::paidDate),
                          field("externalId", &T::externalId),
                          field("promocode", &T::promocode),
                          field("couponCode", &T::couponCode),
                          field("discount", &T::discount),
                          field("planId", &T::planId),
                          field("planType", &T::planType),
                          field("userId", &T::userId),
                          field("balanceId", &T::balanceId),
                          field("ipOfCreate", &T::ipOfCreate),
                          field("ipOfConfirm", &T::ipOfConfirm),
                          field("closeDate", &T::closeDate),
                          field("expireDateAfter", &T::expireDateAfter),
                          field("fileName", &T::fileName),
                          field("payLink", &T::payLink),
                          field("uuid", &T::uuid)};
    }
};

}  // namespace tavix
