/*
 * Forwards the billing calls of the domain layer to the remote data source, so use cases depend on
 * the repository interface and not on the network classes. Each method moves its arguments on and
 * returns the data source's task as it is; nothing is awaited, cached or translated here. Failures
 * therefore reach the use case as the Either that the data source produced.
 */
#include "feature_universal/src/data/repositories/universal_billing_repository_impl.h"

#include "feature_universal/src/data/remote/universal_billing_remote_data_source.h"

namespace tavix {

// Takes a share in the data source, which must not be null because the methods call it unchecked.
UniversalBillingRepositoryImpl::UniversalBillingRepositoryImpl(std::shared_ptr<UniversalBillingRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<Either<UserBalanceModel>> UniversalBillingRepositoryImpl::fetchUserBalance()
{
    return m_remote->fetchUserBalance();
}

QCoro::Task<Either<PaginationModel<BillingInfoModel>>> UniversalBillingRepositoryImpl::fetchBillingInfo(QueryMap query)
{
    return m_remote->fetchBillingInfo(std::move(query));
}

QCoro::Task<Either<PaginationModel<BillingInfoModel>>> UniversalBillingRepositoryImpl::fetchPaymentStatus(QueryMap query)
{
    // Keeps its own route instead of calling fetchBillingInfo; that both end in the same request
    // is decided in the data source alone.
    return m_remote->fetchPaymentStatus(std::move(query));
}

QCoro::Task<Either<PaginationModel<SubscriptionGroupModel>>> UniversalBillingRepositoryImpl::fetchGroupedPlans(QString languageCode,
                                                                                                               QueryMap query)
{
    return m_remote->fetchGroupedPlans(std::move(languageCode), std::move(query));
}

QCoro::Task<Either<QList<PaymentSystemModel>>> UniversalBillingRepositoryImpl::fetchPaymentOptions(QString languageCode,
                                                                                                  QueryMap query)
{
    return m_remote->fetchPaymentOptions(std::move(languageCode), std::move(query));
}

QCoro::Task<Either<bool>> UniversalBillingRepositoryImpl::setNewPlan(BodyMap body, QString idempotencyKey)
{
    return m_remote->setNewPlan(std::move(body), std::move(idempotencyKey));
}

QCoro::Task<Either<FundBalanceModel>> UniversalBillingRepositoryImpl::fetchPaymentUrl(BodyMap body, QString idempotencyKey)
{
    // Not interchangeable with fetchPlanPaymentUrl: the arguments and result types match, but the
    // two end in different endpoints.
    return m_remote->fetchPaymentUrl(std::move(body), std::move(idempotencyKey));
}

QCoro::Task<Either<FundBalanceModel>> UniversalBillingRepositoryImpl::fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey)
{
    return m_remote->fetchPlanPaymentUrl(std::move(body), std::move(idempotencyKey));
}

QCoro::Task<Either<CheckCouponModel>> UniversalBillingRepositoryImpl::checkCoupon(QString couponCode)
{
    return m_remote->checkCoupon(std::move(couponCode));
}

}  // namespace tavix
