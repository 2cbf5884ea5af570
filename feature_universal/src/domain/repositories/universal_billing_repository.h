/*
 * Declares the abstract billing contract that the use cases forward to and an implementation
 * fulfils. An operation is a coroutine, so a caller awaits it and then checks which side of the
 * Either it holds before reading a value. Use cases name these member functions as template
 * arguments, so changing a signature here also changes what their callers must pass.
 */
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

namespace tavix {

// The billing operations of the service. Every failure is the right side; nothing throws.
class UniversalBillingRepository {
public:
    virtual ~UniversalBillingRepository() = default;

    virtual QCoro::Task<Either<UserBalanceModel>> fetchUserBalance() = 0;
    virtual QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchBillingInfo(QueryMap query) = 0;
    virtual QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchPaymentStatus(QueryMap query) = 0;
    virtual QCoro::Task<Either<PaginationModel<SubscriptionGroupModel>>> fetchGroupedPlans(QString languageCode,
                                                                                           QueryMap query) = 0;
    virtual QCoro::Task<Either<QList<PaymentSystemModel>>> fetchPaymentOptions(QString languageCode, QueryMap query) = 0;
    // The operations that take an idempotencyKey send it as a request header, so the caller
    // chooses the key and decides when two calls count as the same one. checkCoupon is sent as a
    // POST too, but carries no key.
    virtual QCoro::Task<Either<bool>> setNewPlan(BodyMap body, QString idempotencyKey) = 0;
    virtual QCoro::Task<Either<FundBalanceModel>> fetchPaymentUrl(BodyMap body, QString idempotencyKey) = 0;
    virtual QCoro::Task<Either<FundBalanceModel>> fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey) = 0;
    virtual QCoro::Task<Either<CheckCouponModel>> checkCoupon(QString couponCode) = 0;
};

}  // namespace tavix
