#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class AppLocalizations;

// The billing pages' view of BillingPresentation and of the shared formatters: amounts, dates,
// period words and the keys of buttons and dialogs. Texts come from the table QML hands in
// (L10n.t), so a language change re-evaluates every binding.
class BillingTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The common horizontal margin of the billing pages.
    Q_PROPERTY(qreal billingHorizontalPadding READ billingHorizontalPadding CONSTANT)

public:
    static constexpr qreal horizontalPadding = 20;

    explicit BillingTexts(QObject* parent = nullptr) : QObject(parent) {}

    qreal billingHorizontalPadding() const { return horizontalPadding; }

    // "1 234,50" in every language.
    Q_INVOKABLE QString formatPrice(double value) const;
    // The trimmed code, "EUR" for none.
    Q_INVOKABLE QString currencyCode(const QString& code) const;
    // "dd.MM.yyyy HH:mm" in local time.
    Q_INVOKABLE QString formatDate(const QString& isoText) const;
    Q_INVOKABLE QString capitalizeFirstLetter(const QString& text) const;
    Q_INVOKABLE QString periodLabel(tavix::AppLocalizations* t, qint64 months) const;
    Q_INVOKABLE QString periodPriceLine(tavix::AppLocalizations* t, double price, qint64 months,
                                        const QString& currency) const;
    Q_INVOKABLE QString buyButtonKey(bool isCurrent, qint64 type) const;
    Q_INVOKABLE bool showsPlanHint(bool vipOnly, int groupCount) const;
    // {"amount", "discounted"}.
    Q_INVOKABLE QVariantMap refillHeader(double refillAmount, int discountPercent) const;
    // {"titleKey", "textKey", "buttonKey", "opensHome"} for the store's paymentResult, or null.
    Q_INVOKABLE QVariant resultDialog(const QVariant& paymentResult) const;
    Q_INVOKABLE QString amountPrefix(const QString& currency) const;
    // Two payment options (their field maps) equal in every field.
    Q_INVOKABLE bool sameOption(const QVariantMap& a, const QVariantMap& b) const { return a == b; }
    // A country's name under the language code, else its own name.
    Q_INVOKABLE QString countryName(const QVariantMap& names, const QString& name, const QString& language) const;
};

}  // namespace tavix
