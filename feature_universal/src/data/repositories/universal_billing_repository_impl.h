/*
 * Declares the billing repository that the service locator hands out under its domain interface,
 * backed by one shared remote data source.
 */
#pragma once

#include "feature_universal/src/domain/repositories/universal_billing_repository.h"

#include <memory>

namespace tavix {

// A forward declaration is enough, because only a shared_ptr to the class is held here; the source
// file that calls it includes the full header.
class UniversalBillingRemoteDataSource;

// Hands every call to the data source and its result back unchanged.
class UniversalBillingRepositoryImpl final : public UniversalBillingRepository {
public:
    explicit UniversalBillingRepositoryImpl(std::shared_ptr<UniversalBillingRemoteDataSource> remote);

    QCoro::Task<Either<UserBalanceModel>> fetchUserBalance() override;
    QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchBillingInfo(QueryMap query) override;
    QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchPaymentStatus(QueryMap query) override;
    QCoro::Task<Either<PaginationModel<SubscriptionGroupModel>>> fetchGroupedPlans(QString languageCode, QueryMap query) override;
    QCoro::Task<Either<QList<PaymentSystemModel>>> fetchPaymentOptions(QString languageCode, QueryMap query) override;
    QCoro::Task<Either<bool>> setNewPlan(BodyMap body, QString idempotencyKey) override;
    QCoro::Task<Either<FundBalanceModel>> fetchPaymentUrl(BodyMap body, QString idempotencyKey) override;
    QCoro::Task<Either<FundBalanceModel>> fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey) override;
    QCoro::Task<Either<CheckCouponModel>> checkCoupon(QString couponCode) override;

    // The reference is valid only while this repository lives; copy the pointer to keep the data
    // source longer.
    const std::shared_ptr<UniversalBillingRemoteDataSource>& remote() const { return m_remote; }

private:
    // Shared with the locator, which registers the data source as a lazy singleton.
    std::shared_ptr<UniversalBillingRemoteDataSource> m_remote;
};

}  // namespace tavix
