/*
 * Passes QML calls on to the shared formatters and to BillingPresentation, and packs their results
 * into values QML can read. It holds no state; what it decides itself is how a missing text table,
 * an unusable payment result or a missing translation is answered.
 */
#include "tavix_app/app/billing/billing_texts.h"

#include "tavix_app/app/billing/billing_presentation.h"
#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/resources/app_methods.h"

#include "shared/utils/formatters.h"
#include "shared/utils/number_utils.h"

namespace tavix {

QString BillingTexts::formatPrice(double value) const
{
    return NumberUtils::formatPrice(value);
}

QString BillingTexts::currencyCode(const QString& code) const
{
    return app_methods::displayCurrencyCode(code);
}

QString BillingTexts::formatDate(const QString& isoText) const
{
    return formatISODate(isoText);
}

QString BillingTexts::capitalizeFirstLetter(const QString& text) const
{
    // The namespace is needed: the bare name would find this method first and call itself without
    // end.
    return tavix::capitalizeFirstLetter(text);
}

QString BillingTexts::periodLabel(AppLocalizations* t, qint64 months) const
{
    // A null table gives an empty string instead of being dereferenced, so a binding may run
    // before it has one.
    return t ? BillingPresentation::periodLabel(*t, months) : QString();
}

QString BillingTexts::periodPriceLine(AppLocalizations* t, double price, qint64 months, const QString& currency) const
{
    return t ? BillingPresentation::periodPriceLine(*t, price, months, currency) : QString();
}

QString BillingTexts::buyButtonKey(bool isCurrent, qint64 type) const
{
    return BillingPresentation::buyButtonKey(isCurrent, type);
}

bool BillingTexts::showsPlanHint(bool vipOnly, int groupCount) const
{
    return BillingPresentation::showsPlanHint(vipOnly, groupCount);
}

QVariantMap BillingTexts::refillHeader(double refillAmount, int discountPercent) const
{
    const auto header = BillingPresentation::refillHeader(refillAmount, discountPercent);
    return {{QStringLiteral("amount"), header.amount}, {QStringLiteral("discounted"), header.discounted}};
}

QVariant BillingTexts::resultDialog(const QVariant& paymentResult) const
{
    std::optional<StateInvoicePayment> state;
    // The state stays empty unless the variant converts to a number from 0 to closed: "abc" leaves
    // ok false, and -1 or closed + 1 fails the range check before the cast.
    if (paymentResult.isValid() && !paymentResult.isNull()) {
        bool ok = false;
        const int value = paymentResult.toInt(&ok);
        if (ok && value >= 0 && value <= static_cast<int>(StateInvoicePayment::closed)) {
            state = static_cast<StateInvoicePayment>(value);
        }
    }
    // An empty state is passed on too, so BillingPresentation decides what a missing result shows.
    const auto dialog = BillingPresentation::resultDialog(state);
    if (!dialog) {
        // A variant holding nullptr reaches QML as null; a default QVariant would arrive as
        // undefined.
        return QVariant::fromValue(nullptr);
    }
    return QVariantMap{{QStringLiteral("titleKey"), dialog->titleKey},
                       {QStringLiteral("textKey"), dialog->textKey},
                       {QStringLiteral("buttonKey"), dialog->buttonKey},
                       {QStringLiteral("opensHome"), dialog->opensHome}};
}

QString BillingTexts::amountPrefix(const QString& currency) const
{
    return BillingPresentation::amountPrefix(currency);
}

QString BillingTexts::countryName(const QVariantMap& names, const QString& name, const QString& language) const
{
    // Only a missing language falls back to the own name; an empty translation is returned empty.
    return names.contains(language) ? names.value(language).toString() : name;
}

}  // namespace tavix
