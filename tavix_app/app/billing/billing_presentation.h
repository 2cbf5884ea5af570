#pragma once

#include "feature_universal/src/domain/entity/state_invoice_payment.h"

#include <QString>

#include <optional>

namespace tavix {

class AppLocalizations;

// What the billing pages compute from the store's values; the pages only lay it out.
class BillingPresentation {
public:
    // The localization key of the word after a number of months: "month1", "monthFew" or "monthMany".
    static QString monthWordKey(qint64 months);
    static QString monthWord(const AppLocalizations& t, qint64 months);
    // A period cell: "∞" for a plan without end, else the months and their word.
    static QString periodLabel(const AppLocalizations& t, qint64 months);
    // The grey line under a price: the whole period's price, the currency, "for", the months and
    // their word, each apart.
    static QString periodPriceLine(const AppLocalizations& t, double price, qint64 months, const QString& currency);
    // The localization key of a plan card's buy button.
    static QString buyButtonKey(bool isCurrent, qint64 type);
    // Whether the list of plans shows the hint after its first card.
    static bool showsPlanHint(bool vipOnly, int groupCount);

    struct Header {
        QString amount;
        QString discounted;  // "" when nothing is crossed out
        bool operator==(const Header&) const = default;
    };
    // The refill form's header: the amount ("0" for none) and, with a discount, what is left.
    static Header refillHeader(double refillAmount, int discountPercent);

    struct ResultDialog {
        QString titleKey;
        QString textKey;  // "" for no text
        QString buttonKey;
        bool opensHome = false;  // else the button dismisses the result
        bool operator==(const ResultDialog&) const = default;
    };
    // The dialog for an invoice's answer; none while it is pending or there is none.
    static std::optional<ResultDialog> resultDialog(std::optional<StateInvoicePayment> result);

    // "€" in front of the amount only for exactly "EUR".
    static QString amountPrefix(const QString& currency);
    // The refill amount's text as it may be typed: digits, then at most one "." or "," with at
    // most two digits.
    static bool isAcceptableAmountText(const QString& text);
};

}  // namespace tavix
