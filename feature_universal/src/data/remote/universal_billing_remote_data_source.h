#pragma once

#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/subscription_model.h"
#include "domain/src/repositories/request_map.h"
#include "feature_universal/src/domain/entity/billing_info_model.h"
#include "feature_universal/src/domain/entity/check_coupon_model.h"
#include "feature_universal/src/domain/entity/fund_balance_model.h"
#include "feature_universal/src/domain/entity/payment_system_model.h"
#include "feature_universal/src/domain/entity/user_balance_model.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tavix {

class UniversalBillingRemoteService;

// Billing replies as entities. Every failure, including a reply of the wrong shape read here, is
// the right side (invalidResponse for a shape); nothing escapes. No retries, no cache.
class UniversalBillingRemoteDataSource {
public:
    explicit UniversalBillingRemoteDataSource(std::shared_ptr<UniversalBillingRemoteService> service);
    virtual ~UniversalBillingRemoteDataSource() = default;

    virtual QCoro::Task<Either<UserBalanceModel>> fetchUserBalance();
    virtual QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchBillingInfo(QueryMap query);
    // The same request as fetchBillingInfo.
    virtual QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchPaymentStatus(QueryMap query);
    // Only active options; groups left without any are dropped. Paging from "meta".
    virtual QCoro::Task<Either<PaginationModel<SubscriptionGroupModel>>> fetchGroupedPlans(QString languageCode, QueryMap query);
    virtual QCoro::Task<Either<QList<PaymentSystemModel>>> fetchPaymentOptions(QString languageCode, QueryMap query);
    // True whatever the success reply holds.
    virtual QCoro::Task<Either<bool>> setNewPlan(BodyMap body, QString idempotencyKey);
    virtual QCoro::Task<Either<FundBalanceModel>> fetchPaymentUrl(BodyMap body, QString idempotencyKey);
    virtual QCoro::Task<Either<FundBalanceModel>> fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey);
    virtual QCoro::Task<Either<CheckCouponModel>> checkCoupon(QString couponCode);

    // The groups with only their active options, empty groups dropped, order kept.
    static QList<SubscriptionGroupModel> activeOnly(QList<SubscriptionGroupModel> groups);

private:
    std::shared_ptr<UniversalBillingRemoteService> m_service;
};

}  // namespace tavix
