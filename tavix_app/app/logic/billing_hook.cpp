/*
 * Joins the amount and code supplied by the concrete hook into one line of text.
 */
#include "tavix_app/app/logic/billing_hook.h"

#include "shared/utils/number_utils.h"

namespace tavix {

QString BillingHook::balanceText() const
{
    if (!isBalanceAvailable()) {
        return {};
    }
    return NumberUtils::formatPrice(currentBalanceAmount()) + QLatin1Char(' ') + currentBalanceCurrencyCode();
}

}  // namespace tavix
