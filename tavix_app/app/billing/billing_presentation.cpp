/*
 * Computes the texts, keys and yes-or-no answers that the billing pages show, from plain values
 * and without any state of its own. Some functions return localization keys for the caller to look
 * up, while those that take the localizations return finished text.
 */
#include "tavix_app/app/billing/billing_presentation.h"

#include "tavix_app/l10n/app_localizations.h"

#include "shared/utils/formatters.h"
#include "shared/utils/number_utils.h"

#include <QRegularExpression>

namespace tavix {

QString BillingPresentation::monthWordKey(qint64 months)
{
    // The last digit picks the form, and the last two digits catch the exceptions from 11 to 14.
    // So 21 gives "month1", 22 gives "monthFew", and 11, 12, 25 and 0 give "monthMany".
    const qint64 a = months % 10;
    const qint64 b = months % 100;
    if (a == 1 && b != 11) {
        return QStringLiteral("month1");
    }
    if (a >= 2 && a <= 4 && (b < 12 || b > 14)) {
        return QStringLiteral("monthFew");
    }
    return QStringLiteral("monthMany");
}

QString BillingPresentation::monthWord(const AppLocalizations& t, qint64 months)
{
    const QString key = monthWordKey(months);
    return key == QLatin1String("month1") ? t.month1() : key == QLatin1String("monthFew") ? t.monthFew() : t.monthMany();
}

QString BillingPresentation::periodLabel(const AppLocalizations& t, qint64 months)
{
    if (months == 0) {
        return QStringLiteral("∞");
    }
    return QStringLiteral("%1 %2").arg(months).arg(monthWord(t, months));
}

QString BillingPresentation::periodPriceLine(const AppLocalizations& t, double price, qint64 months,
                                             const QString& currency)
{
    // The price passed in is for one month: 2.5 over 12 months is formatted from 30.
    return QStringList{NumberUtils::formatPrice(price * static_cast<double>(months)), currency, t.forWord(),
                       QString::number(months), monthWord(t, months)}
        .join(QLatin1Char(' '));
}

QString BillingPresentation::buyButtonKey(bool isCurrent, qint64 type)
{
    // The current plan wins over the type, so a current plan of type 1 still gets "currentTariff".
    if (isCurrent) {
        return QStringLiteral("currentTariff");
    }
    return type == 1 ? QStringLiteral("changeFreePlan") : QStringLiteral("buyButtonTitle");
}

bool BillingPresentation::showsPlanHint(bool vipOnly, int groupCount)
{
    return !vipOnly && groupCount > 1;
}

BillingPresentation::Header BillingPresentation::refillHeader(double refillAmount, int discountPercent)
{
    // Zero skips the formatter and is the plain text "0". Only the discounted text has its dot
    // turned into a comma here.
    return {refillAmount != 0.0 ? NumberUtils::formatPrice(refillAmount) : QStringLiteral("0"),
            calculationResultAmount(discountPercent, refillAmount).replace(QLatin1Char('.'), QLatin1Char(','))};
}

std::optional<BillingPresentation::ResultDialog> BillingPresentation::resultDialog(
    std::optional<StateInvoicePayment> result)
{
    if (!result) {
        return std::nullopt;
    }
    // There is no default branch, so a compiler can warn when a new state is added. Pending leaves
    // the switch and ends as no dialog, like a missing result.
    switch (*result) {
    case StateInvoicePayment::unknown:
        return ResultDialog{QStringLiteral("removeAccPCTitle"), QStringLiteral("errorPayment"),
                            QStringLiteral("closeButtonTitle"), false};
    case StateInvoicePayment::paid:
        return ResultDialog{QStringLiteral("successPurchase"), QString(), QStringLiteral("onMainButtonTitle"), true};
    case StateInvoicePayment::closed:
        return ResultDialog{QStringLiteral("removeAccPCTitle"), QStringLiteral("timeoutPaymentUrl"),
                            QStringLiteral("closeButtonTitle"), false};
    case StateInvoicePayment::pending:
        break;
    }
    return std::nullopt;
}

QString BillingPresentation::amountPrefix(const QString& currency)
{
    return currency == QLatin1String("EUR") ? QStringLiteral("€") : QString();
}

bool BillingPresentation::isAcceptableAmountText(const QString& text)
{
    // The pattern is built once and reused. Empty text passes, since a field goes through it while
    // being edited, and so do "12," and ".5", but "1.234" and "1,2.3" do not.
    static const QRegularExpression pattern(QStringLiteral(R"(^\d*([.,]\d{0,2})?$)"));
    return pattern.match(text).hasMatch();
}

}  // namespace tavix
