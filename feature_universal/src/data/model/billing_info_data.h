/*
 * Holds one invoice in the shape the server sends, with a table that ties each JSON key to its
 * member. BillingInfoDataMapper turns it into the domain entity, so numeric codes and date texts
 * stay here as they came.
 */
#pragma once

#include "feature_universal/src/data/model/billing_additional_data.h"
#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// One invoice of the "/billing" list; a missing "add_data" reads as an empty one.
struct BillingInfoData {
    // Numbers have initialisers because a default-constructed invoice would otherwise hold
    // indeterminate values; the strings start out empty by themselves.
    qint64 id = 0;
    QString created;
    QString updated;
    double price = 0.0;
    QString currency;
    // Kept as the raw number; BillingInfoDataMapper::state translates it. The default 0 is none of
    // its known values and so maps to unknown.
    qint64 state = 0;
    qint64 payMethod = 0;
    QString payMethodStr;
    QString paidDate;
    QString externalId;
    QString promocode;
    QString couponCode;
    qint64 discount = 0;
    qint64 planId = 0;
    qint64 planType = 0;
    qint64 userId = 0;
    qint64 balanceId = 0;
    QString ipOfCreate;
    QString ipOfConfirm;
    QString closeDate;
    // Nested as in the JSON; the mapper lifts its expireDateAfter to the top level of the entity.
    BillingAdditionalData addData;
    QString fileName;
    QString payLink;
    QString uuid;

    static BillingInfoData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    // Compares member by member, with price by exact value and addData by its own operator.
    bool operator==(const BillingInfoData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "BillingInfoData";
    static constexpr auto fields()
    {
        using T = BillingInfoData;
        // The keys "_id", "_created" and "_updated" lose their underscore in the member names, and
        // the others change from snake case to camel case. The mapper copies by name, so a renamed
        // member must keep matching its entity field.
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("price", "price", &T::price),
                          jsonField("currency", "currency", &T::currency),
                          jsonField("state", "state", &T::state),
                          jsonField("pay_method", "payMethod", &T::payMethod),
                          jsonField("pay_method_str", "payMethodStr", &T::payMethodStr),
                          jsonField("paid_date", "paidDate", &T::paidDate),
                          jsonField("external_id", "externalId", &T::externalId),
                          jsonField("promocode", "promocode", &T::promocode),
                          jsonField("coupon_code", "couponCode", &T::couponCode),
                          jsonField("discount", "discount", &T::discount),
                          jsonField("plan_id", "planId", &T::planId),
                          jsonField("plan_type", "planType", &T::planType),
                          jsonField("user_id", "userId", &T::userId),
                          jsonField("balance_id", "balanceId", &T::balanceId),
                          jsonField("ip_of_create", "ipOfCreate", &T::ipOfCreate),
                          jsonField("ip_of_confirm", "ipOfConfirm", &T::ipOfConfirm),
                          jsonField("close_date", "closeDate", &T::closeDate),
                          jsonField("add_data", "addData", &T::addData),
                          jsonField("file_name", "fileName", &T::fileName),
                          jsonField("pay_link", "payLink", &T::payLink),
                          jsonField("uuid", "uuid", &T::uuid)};
    }
};

}  // namespace tavix
