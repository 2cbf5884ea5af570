/*
 * Converts the loosely typed extra of a navigation into the property maps of three billing pages.
 * Each reader takes one key from the extra and checks its kind, so a missing or odd value becomes
 * a default and the page still gets its property.
 */
#include "tavix_app/app/billing/billing_route_extras.h"

#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/route_table.h"

#include "feature_universal/src/domain/entity/fund_balance_model.h"

namespace tavix {

namespace {

double real(const QVariant& value)
{
    // The type is checked first because QVariant would also convert a text such as "12" or a bool
    // to a number; here those give 0.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return 0.0;
    }
}

}  // namespace

QVariantMap BillingRouteExtras::selectPaymentSystem(const RouteState& state)
{
    return {{QStringLiteral("amount"), real(extras::asMap(state.extra).value(QStringLiteral("amount")))}};
}

QVariantMap BillingRouteExtras::subscriptionsList(const RouteState& state)
{
    return {{QStringLiteral("showVipOnly"),
             extras::flag(extras::asMap(state.extra).value(QStringLiteral("showVipOnly")))}};
}

QVariantMap BillingRouteExtras::paymentUrl(const RouteState& state)
{
    // Only an exact FundBalanceModel is taken; anything else becomes a default-built one.
    const QVariant value = extras::asMap(state.extra).value(QStringLiteral("paymentDetails"));
    const FundBalanceModel details =
        value.metaType() == QMetaType::fromType<FundBalanceModel>() ? value.value<FundBalanceModel>() : FundBalanceModel{};
    return {{QStringLiteral("paymentDetails"), detail::entityMap(details)}};
}

}  // namespace tavix
