/*
 * Turns the replies of the billing service into domain entities wrapped in Either. Each fetch
 * builds the service's task and hands it, with a mapper function, to RemoteCallGuard::run, which
 * applies the mapper to the reply; because reading the shape happens in the mapper, a bad shape
 * fails inside the guard like a failed request. Two replies need more than a plain mapper: grouped
 * plans are filtered and paged by groupPage, and payment systems are decoded from raw JSON by
 * paymentSystems. The only state is the shared service.
 */
#include "feature_universal/src/data/remote/universal_billing_remote_data_source.h"

#include "data/src/repositories/mapper/subscription_data_mapper.h"
#include "data/src/repositories/model/json_model.h"
#include "data/src/repositories/source/remote/item_page_mapper.h"
#include "data/src/repositories/source/remote/remote_call_guard.h"
#include "feature_universal/src/data/mapper/billing_info_data_mapper.h"
#include "feature_universal/src/data/mapper/check_coupon_data_mapper.h"
#include "feature_universal/src/data/mapper/fund_balance_data_mapper.h"
#include "data/src/repositories/mapper/list_mapper.h"
#include "feature_universal/src/data/mapper/payment_system_data_mapper.h"
#include "feature_universal/src/data/mapper/user_balance_data_mapper.h"
#include "feature_universal/src/data/remote/universal_billing_remote_service.h"

#include <algorithm>

namespace tavix {

namespace {

PaginationModel<SubscriptionGroupModel> groupPage(const DataListResponse<SubscriptionGroupData>& reply)
{
    // A reply without "data" counts as an empty list, so it gives an empty page instead of a
    // failure.
    QList<SubscriptionGroupModel> groups =
        ListMapper::map(reply.data.value_or(QList<SubscriptionGroupData>()), &SubscriptionGroupDataMapper::toModel);
    // Stays empty when the reply has no meta, which lets paginationMapper tell missing paging from
    // paging of zeros.
    std::optional<PageMeta> meta;
    if (reply.meta) {
        meta = PageMeta{reply.meta->maxResults, reply.meta->page, reply.meta->total};
    }
    // Filtering touches the groups only, while the meta goes on as received: with a total of 20
    // and 3 groups dropped, 17 groups are passed along with a total that is still 20.
    return paginationMapper(UniversalBillingRemoteDataSource::activeOnly(std::move(groups)), meta);
}

// The bare array of payment systems; any other shape is a type error (invalidResponse).
QList<PaymentSystemModel> paymentSystems(const QJsonValue& reply)
{
    return ListMapper::map(JsonModel::readValue<QList<PaymentSystemData>>(reply, QStringLiteral("$")),
                           &PaymentSystemDataMapper::toModel);
}

}  // namespace

// The service must not be null, since the fetch methods dereference it without a check.
UniversalBillingRemoteDataSource::UniversalBillingRemoteDataSource(std::shared_ptr<UniversalBillingRemoteService> service)
    : m_service(std::move(service))
{
}

// Works on its own by-value list, so the caller's groups stay as they were. For example, A with
// options [active, inactive] and B with [inactive] come back as A with one option, and B is gone.
QList<SubscriptionGroupModel> UniversalBillingRemoteDataSource::activeOnly(QList<SubscriptionGroupModel> groups)
{
    // The reference must be non-const, as the options are removed from the group in place.
    for (SubscriptionGroupModel& group : groups) {
        group.options.removeIf([](const SubscriptionOptionModel& option) { return !option.active; });
    }
    // Has to follow the loop, because a group with only inactive options becomes empty there. A
    // group that arrived without options is dropped as well.
    groups.removeIf([](const SubscriptionGroupModel& group) { return group.options.isEmpty(); });
    return groups;
}

QCoro::Task<Either<UserBalanceModel>> UniversalBillingRemoteDataSource::fetchUserBalance()
{
    return RemoteCallGuard::run(m_service->fetchUserBalance(), &UserBalanceDataMapper::toModel);
}

QCoro::Task<Either<PaginationModel<BillingInfoModel>>> UniversalBillingRemoteDataSource::fetchBillingInfo(QueryMap query)
{
    return RemoteCallGuard::run(m_service->fetchBillingInfo(std::move(query)),
                                &ItemPageMapper::page<&BillingInfoDataMapper::toModel, BillingInfoData>);
}

QCoro::Task<Either<PaginationModel<BillingInfoModel>>> UniversalBillingRemoteDataSource::fetchPaymentStatus(QueryMap query)
{
    // Goes through the virtual fetchBillingInfo, so a subclass that overrides that method changes
    // this one too.
    return fetchBillingInfo(std::move(query));
}

QCoro::Task<Either<PaginationModel<SubscriptionGroupModel>>> UniversalBillingRemoteDataSource::fetchGroupedPlans(QString languageCode,
                                                                                                                 QueryMap query)
{
    return RemoteCallGuard::run(m_service->fetchGroupedPlans(std::move(languageCode), std::move(query)), &groupPage);
}

QCoro::Task<Either<QList<PaymentSystemModel>>> UniversalBillingRemoteDataSource::fetchPaymentOptions(QString languageCode,
                                                                                                    QueryMap query)
{
    return RemoteCallGuard::run(m_service->fetchPaymentOptions(std::move(languageCode), std::move(query)), &paymentSystems);
}

QCoro::Task<Either<bool>> UniversalBillingRemoteDataSource::setNewPlan(BodyMap body, QString idempotencyKey)
{
    // The raw reply is not decoded: accepted turns it into the bool, and a refusal has to arrive
    // as a failed request.
    return RemoteCallGuard::run(m_service->setNewPlan(std::move(body), std::move(idempotencyKey)), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<FundBalanceModel>> UniversalBillingRemoteDataSource::fetchPaymentUrl(BodyMap body, QString idempotencyKey)
{
    // The key is passed on as given and none is made here, so a caller that repeats a payment
    // decides whether it counts as the same one.
    return RemoteCallGuard::run(m_service->fetchPaymentUrl(std::move(body), std::move(idempotencyKey)),
                                &FundBalanceDataMapper::toModel);
}

QCoro::Task<Either<FundBalanceModel>> UniversalBillingRemoteDataSource::fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey)
{
    return RemoteCallGuard::run(m_service->fetchPlanPaymentUrl(std::move(body), std::move(idempotencyKey)),
                                &FundBalanceDataMapper::toModel);
}

QCoro::Task<Either<CheckCouponModel>> UniversalBillingRemoteDataSource::checkCoupon(QString couponCode)
{
    return RemoteCallGuard::run(m_service->checkCoupon(std::move(couponCode)), &CheckCouponDataMapper::toModel);
}

}  // namespace tavix
