/*
 * Builds the billing REST requests and sends them through one shared client. Each method fills a
 * RequestArgs with query, headers or body, names the HTTP method and path, and returns the
 * client's task directly without awaiting it. List requests also set the success shape, which has
 * to agree with the result type they ask for. The three payment posts share the payment template,
 * which adds the idempotency header. Nothing is kept between calls except the client.
 */
#include "feature_universal/src/data/remote/universal_billing_remote_service.h"

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/query_map_encoder.h"

namespace tavix {

namespace {

// Shared by the two requests that depend on a language. The shape is a parameter because they
// differ in it: grouped plans read a list under "data", payment options a bare array.
RequestArgs withLanguage(const QString& languageCode, QueryParameters query, SuccessResponseMapperType shape)
{
    RequestArgs args;
    args.headers.append({QStringLiteral("Accept-Language"), languageCode});
    args.queryParameters = std::move(query);
    args.successResponseMapperType = shape;
    return args;
}

}  // namespace

UniversalBillingRemoteService::UniversalBillingRemoteService(std::shared_ptr<RestApiClient> client)
    : m_client(std::move(client))
{
}

QCoro::Task<UserBalanceData> UniversalBillingRemoteService::fetchUserBalance()
{
    // Empty arguments leave headers, query and success shape at their defaults, since the reply is
    // a single object.
    return m_client->request<UserBalanceData>(RestMethod::get, QStringLiteral("/balance/own"), {},
                                              Decoder<UserBalanceData>(&UserBalanceData::fromJson));
}

QCoro::Task<ItemArrayResponse<BillingInfoData>> UniversalBillingRemoteService::fetchBillingInfo(QueryMap query)
{
    RequestArgs args;
    args.queryParameters = QueryMapEncoder::toParameters(query);
    args.successResponseMapperType = SuccessResponseMapperType::itemArray;
    // The decoder is for one BillingInfoData, not for the ItemArrayResponse around it.
    return m_client->request<ItemArrayResponse<BillingInfoData>>(RestMethod::get, QStringLiteral("/billing"), std::move(args),
                                                                 Decoder<BillingInfoData>(&BillingInfoData::fromJson));
}

QCoro::Task<DataListResponse<SubscriptionGroupData>> UniversalBillingRemoteService::fetchGroupedPlans(QString languageCode,
                                                                                                      QueryMap query)
{
    return m_client->request<DataListResponse<SubscriptionGroupData>>(
        RestMethod::get, QStringLiteral("/subscriptions/grouped"),
        withLanguage(languageCode, QueryMapEncoder::toParameters(query), SuccessResponseMapperType::dataJsonArray),
        Decoder<SubscriptionGroupData>(&SubscriptionGroupData::fromJson));
}

QCoro::Task<QJsonValue> UniversalBillingRemoteService::fetchPaymentOptions(QString languageCode, QueryMap query)
{
    // First, and replaced in place by a caller's own entry.
    const QString webPayment = QStringLiteral("is_web_payment");
    // An undefined value means the key is absent; an explicit null is not undefined and is kept.
    // So {page: 2} gives is_web_payment=true, page=2, and {is_web_payment: false, page: 2} gives
    // false, then 2. A list of pairs is used so that the first place holds.
    QList<QPair<QString, QJsonValue>> entries{{webPayment, query.value(webPayment).isUndefined() ? QJsonValue(true) : query.value(webPayment)}};
    for (auto it = query.begin(); it != query.end(); ++it) {
        // The entry is already at the front of the list; without this test a caller's own value
        // would be listed twice.
        if (it.key() != webPayment) {
            entries.append({it.key(), it.value()});
        }
    }
    // No decoder is given, as the result is the raw JSON value that the data source reads into
    // payment systems.
    return m_client->request<QJsonValue>(
        RestMethod::get, QStringLiteral("/billing/options"),
        withLanguage(languageCode, QueryMapEncoder::toParameters(entries), SuccessResponseMapperType::jsonArray));
}

// Common path of the payment posts. Result selects both the reply type and whether a decoder is
// needed.
template <typename Result>
QCoro::Task<Result> UniversalBillingRemoteService::payment(const QString& path, BodyMap body, const QString& idempotencyKey)
{
    RequestArgs args;
    args.body = std::move(body);
    // The key is copied into the arguments here, so the reference need not outlive this call.
    args.headers.append({QStringLiteral("Idempotency-Key"), idempotencyKey});
    // A raw QJsonValue is returned undecoded. The test is made at compile time, so
    // Result::fromJson is looked up only for the data types.
    if constexpr (std::is_same_v<Result, QJsonValue>) {
        return m_client->request<Result>(RestMethod::post, path, std::move(args));
    } else {
        return m_client->request<Result>(RestMethod::post, path, std::move(args), Decoder<Result>(&Result::fromJson));
    }
}

QCoro::Task<QJsonValue> UniversalBillingRemoteService::setNewPlan(BodyMap body, QString idempotencyKey)
{
    return payment<QJsonValue>(QStringLiteral("/billing/use_credit"), std::move(body), idempotencyKey);
}

QCoro::Task<FundBalanceData> UniversalBillingRemoteService::fetchPaymentUrl(BodyMap body, QString idempotencyKey)
{
    return payment<FundBalanceData>(QStringLiteral("/payment/fund_balance"), std::move(body), idempotencyKey);
}

QCoro::Task<FundBalanceData> UniversalBillingRemoteService::fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey)
{
    return payment<FundBalanceData>(QStringLiteral("/billing/initiate"), std::move(body), idempotencyKey);
}

QCoro::Task<CheckCouponData> UniversalBillingRemoteService::checkCoupon(QString couponCode)
{
    RequestArgs args;
    // The code is the only member of the body: "ABC" is sent as {"coupon": "ABC"}.
    args.body = QJsonObject{{QStringLiteral("coupon"), couponCode}};
    return m_client->request<CheckCouponData>(RestMethod::post, QStringLiteral("/promocodes/verify"), std::move(args),
                                              Decoder<CheckCouponData>(&CheckCouponData::fromJson));
}

}  // namespace tavix
