#pragma once

#include "data/src/repositories/model/sub_duration_data.h"
#include "data/src/repositories/source/remote/client/base/data_list_response.h"
#include "data/src/repositories/source/remote/client/base/item_array_response.h"
#include "domain/src/repositories/request_map.h"
#include "feature_universal/src/data/model/billing_info_data.h"
#include "feature_universal/src/data/model/check_coupon_data.h"
#include "feature_universal/src/data/model/fund_balance_data.h"
#include "feature_universal/src/data/model/user_balance_data.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace tavix {

class RestApiClient;

// The billing requests. Queries and bodies of callers go out unchanged; each request throws the
// REST client's RemoteException when it fails.
class UniversalBillingRemoteService {
public:
    explicit UniversalBillingRemoteService(std::shared_ptr<RestApiClient> client);
    virtual ~UniversalBillingRemoteService() = default;

    virtual QCoro::Task<UserBalanceData> fetchUserBalance();
    virtual QCoro::Task<ItemArrayResponse<BillingInfoData>> fetchBillingInfo(QueryMap query);
    // The access-token interceptor replaces "Accept-Language" after this, so its value is the one sent.
    virtual QCoro::Task<DataListResponse<SubscriptionGroupData>> fetchGroupedPlans(QString languageCode, QueryMap query);
    // "is_web_payment" true unless the query sets it. The reply as it came, for the caller to read.
    virtual QCoro::Task<QJsonValue> fetchPaymentOptions(QString languageCode, QueryMap query);
    virtual QCoro::Task<QJsonValue> setNewPlan(BodyMap body, QString idempotencyKey);
    virtual QCoro::Task<FundBalanceData> fetchPaymentUrl(BodyMap body, QString idempotencyKey);
    virtual QCoro::Task<FundBalanceData> fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey);
    // The code as typed, without an idempotency key.
    virtual QCoro::Task<CheckCouponData> checkCoupon(QString couponCode);

private:
    template <typename Result>
    QCoro::Task<Result> payment(const QString& path, BodyMap body, const QString& idempotencyKey);

    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
