/*
 * Plain value types for the plan catalogue and for the plan a user holds. A group holds its
 * options, groups and options carry one TranslationModel per text set, and SubDurationModel holds
 * the details inside a plan record. Equality is generated from the members, while the text form
 * and the hash come from each type's fields() through describe() and qHash(). Nothing here
 * validates or converts: a member that nobody sets keeps its default. UserPlanModelX::mainPlanId
 * reads groups, options and plan details together to tie a plan record to an option.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One feature line of a plan text.
struct FeatureModel {
    QString text;
    QString icon;  // "" when the line has no icon

    bool operator==(const FeatureModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "FeatureModel";
    // A member added to the struct has to be listed here too: == picks it up by itself, but
    // describe() and the hash see only what the tuple names.
    static constexpr auto fields()
    {
        return std::tuple{field("text", &FeatureModel::text), field("icon", &FeatureModel::icon)};
    }
};

// One language's texts; plans, groups and options share the shape.
struct TranslationModel {
    QString desc;
    QString extraDesc;
    QStringList features;
    // Printing goes through each item's toString() and hashing through its fields(), so
    // FeatureModel needs both.
    QList<FeatureModel> featuresItems;
    // firstTranslation() does not look at this; a caller that wants a certain language has to
    // search the list itself.
    qint64 languageId = 0;
    QString logo;
    QString priceDesc;

    // Lists are compared element by element, so the same features in another order make two
    // unequal values.
    bool operator==(const TranslationModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "TranslationModel";
    static constexpr auto fields()
    {
        using T = TranslationModel;
        return std::tuple{field("desc", &T::desc),         field("extraDesc", &T::extraDesc),
                          field("features", &T::features), field("featuresItems", &T::featuresItems),
                          field("languageId", &T::languageId), field("logo", &T::logo),
                          field("priceDesc", &T::priceDesc)};
    }
};

// The plan that a plan record subscribes to. Built without arguments it is the empty plan details.
struct SubDurationModel {
    QString created;
    QString updated;
    // mainPlanId looks for this id among the options only when newId is 0.
    qint64 id = 0;
    bool active = false;
    QString currency;
    QString description;
    qint64 duration = 0;
    double fakePrice = 0.0;
    QStringList features;
    QString logo;
    // Amounts are doubles and print with six significant digits: 12.5 stays 12.5, but 1234567.0
    // becomes 1.23457e+06 in the text form.
    double price = 0.0;
    QString priceDesc;
    double totalPrice = 0.0;
    // Differs from typE below only in the case of its last letter, so mixing the two up still
    // compiles. mainPlanId uses neither; it goes by the type of the enclosing plan record.
    qint64 type = 0;
    QString extraDesc;
    qint64 numberOfVpnConnects = 0;
    // Dates stay text, so == compares spelling: two notations of the same moment are unequal.
    QString startDate;
    QString expireDate;
    double priceOfConnect = 0.0;
    QString productId;
    QString iapPrice;
    QString iapCurrency;
    QString iapName;
    QString iapDescription;
    std::optional<QString> iosProductIAP;      // nothing sets or reads it
    std::optional<QString> androidProductIAP;  // nothing sets or reads it
    QString androidProductToken;
    QList<TranslationModel> translations;
    qint64 typE = 0;   // the second type code, sent under a key of its own
    qint64 newId = 0;  // the plan option the record refers to; 0 when none was sent

    bool operator==(const SubDurationModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SubDurationModel";
    static constexpr auto fields()
    {
        using T = SubDurationModel;
        // The tuple order is the order of the printed text and of the hash chain; equality does
        // not depend on it.
        return std::tuple{field("created", &T::created),
                          field("updated", &T::updated),
                          field("id", &T::id),
                          field("active", &T::active),
                          field("currency", &T::currency),
                          field("description", &T::description),
                          field("duration", &T::duration),
                          field("fakePrice", &T::fakePrice),
                          field("features", &T::features),
                          field("logo", &T::logo),
                          field("price", &T::price),
                          field("priceDesc", &T::priceDesc),
                          field("totalPrice", &T::totalPrice),
                          field("type", &T::type),
                          field("extraDesc", &T::extraDesc),
                          field("numberOfVpnConnects", &T::numberOfVpnConnects),
                          field("startDate", &T::startDate),
                          field("expireDate", &T::expireDate),
                          field("priceOfConnect", &T::priceOfConnect),
                          field("productId", &T::productId),
                          field("iapPrice", &T::iapPrice),
                          field("iapCurrency", &T::iapCurrency),
                          field("iapName", &T::iapName),
                          field("iapDescription", &T::iapDescription),
                          field("iosProductIAP", &T::iosProductIAP),
                          field("androidProductIAP", &T::androidProductIAP),
                          field("androidProductToken", &T::androidProductToken),
                          field("translations", &T::translations),
                          field("typE", &T::typE),
                          field("newId", &T::newId)};
    }
};

// One plan option that can be bought, one per period.
struct SubscriptionOptionModel {
    bool active = false;
    qint64 discountPercent = 0;
    // Since 0 stands for the longest period, sorting or comparing by this number needs a separate
    // case for it.
    qint64 duration = 0;  // months; 0 means without end
    double fakePrice = 0.0;
    // Compared with the newId or id of a plan's details. An option with id 0 could not be told
    // apart from mainPlanId's "no match" result.
    qint64 id = 0;
    bool isBestValue = false;
    QString key;
    double price = 0.0;
    double priceOfConnect = 0.0;
    QString slug;
    double totalPrice = 0.0;
    QList<TranslationModel> translations;
    // The fallback when no id matches: mainPlanId then takes the first option whose type equals
    // that of the plan record.
    qint64 type = 0;

    bool operator==(const SubscriptionOptionModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SubscriptionOptionModel";
    static constexpr auto fields()
    {
        using T = SubscriptionOptionModel;
        return std::tuple{field("active", &T::active),       field("discountPercent", &T::discountPercent),
                          field("duration", &T::duration),   field("fakePrice", &T::fakePrice),
                          field("id", &T::id),               field("isBestValue", &T::isBestValue),
                          field("key", &T::key),             field("price", &T::price),
                          field("priceOfConnect", &T::priceOfConnect), field("slug", &T::slug),
                          field("totalPrice", &T::totalPrice), field("translations", &T::translations),
                          field("type", &T::type)};
    }
};

// One kind of plan with the options that can be bought.
struct SubscriptionGroupModel {
    QString family;
    QString currency;
    // False alone does not make a group non-VIP: mainPlanId also skips groups whose family,
    // trimmed and in lower case, is "vip".
    bool isVip = false;
    qint64 bandwidthLimit = 0;
    qint64 numberOfVpnConnects = 0;
    qint64 primaryOptionId = 0;
    QList<TranslationModel> translations;
    // List order matters to mainPlanId, which joins the options of the non-VIP groups in order and
    // takes the first match.
    QList<SubscriptionOptionModel> options;

    bool operator==(const SubscriptionGroupModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SubscriptionGroupModel";
    static constexpr auto fields()
    {
        using T = SubscriptionGroupModel;
        return std::tuple{field("family", &T::family),
                          field("currency", &T::currency),
                          field("isVip", &T::isVip),
                          field("bandwidthLimit", &T::bandwidthLimit),
                          field("numberOfVpnConnects", &T::numberOfVpnConnects),
                          field("primaryOptionId", &T::primaryOptionId),
                          field("translations", &T::translations),
                          field("options", &T::options)};
    }
};

struct SubscriptionOptionModelX {
    // The first text listed, whatever the interface language; none without texts.
    static std::optional<TranslationModel> firstTranslation(const SubscriptionOptionModel& option)
    {
        // QList::first() must not be called on an empty list, so that case leaves early.
        if (option.translations.isEmpty()) {
            return std::nullopt;
        }
        // The text is copied into the result, which therefore stays valid after the option is
        // gone.
        return option.translations.first();
    }
};

}  // namespace tavix
