/*
 * Models plans as they come in JSON: single feature lines, translated texts, one subscribed plan,
 * and plan groups with their options. The types nest by value, so a group carries its options and
 * their translations with it. Every struct pairs its members with a fields() table that gives the
 * JSON key, the member name and the member pointer. Inner types are declared before the types that
 * hold them, and that order must stay. Nothing here links or checks values across types.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One feature line of a plan text.
struct FeatureItemData {
    QString text;
    // Optional, so a line without an icon stays apart from one whose icon is empty text; the two
    // compare unequal.
    std::optional<QString> icon;

    static FeatureItemData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const FeatureItemData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "FeatureItemData";
    // Defined in the header because a function with a deduced return type can't be used before its
    // body is seen. It gives a tuple, not an array, since the member pointers differ in type.
    static constexpr auto fields()
    {
        using T = FeatureItemData;
        // The first string is the JSON key and the second repeats the member name. The compiler
        // checks only the pointer, so a misspelt string still builds.
        return std::tuple{jsonField("text", "text", &T::text),
                          jsonField("icon", "icon", &T::icon)};
    }
};

// The texts of a plan, plan group or plan option in one language.
struct TranslationData {
    QString desc;
    QString extraDesc;
    qint64 languageId = 0;
    QString logo;
    QStringList features;
    // Kept apart from features, which has its own key: this list carries lines with optional
    // icons, that one bare texts. A change to one doesn't reach the other.
    QList<FeatureItemData> featuresItems;
    QString priceDesc;

    static TranslationData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const TranslationData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "TranslationData";
    static constexpr auto fields()
    {
        using T = TranslationData;
        // Keys keep the JSON spelling and names the member spelling, so "language_id" belongs to
        // languageId.
        return std::tuple{jsonField("desc", "desc", &T::desc),
                          jsonField("extra_desc", "extraDesc", &T::extraDesc),
                          jsonField("language_id", "languageId", &T::languageId),
                          jsonField("logo", "logo", &T::logo),
                          jsonField("features", "features", &T::features),
                          jsonField("features_items", "featuresItems", &T::featuresItems),
                          jsonField("price_desc", "priceDesc", &T::priceDesc)};
    }
};

// The plan that a plan record subscribes to. Two ids and two type codes sit under neighbouring keys: "_id" and "id", "type_" and "type".
struct SubDurationData {
    // Dates are kept as text, so two spellings of one moment make records unequal.
    QString created;
    QString updated;
    // Read from "_id"; the value under "id" goes to newId.
    qint64 id = 0;
    bool active = false;
    QString currency;
    QString description;
    qint64 duration = 0;
    // Prices are binary doubles, and == compares them exactly: 0.1 + 0.2 doesn't equal 0.3.
    double fakePrice = 0.0;
    QStringList features;
    QString logo;
    double price = 0.0;
    QString priceDesc;
    double totalPrice = 0.0;
    // Read from "type_". The member typE, which differs only in its last letter's case, takes
    // "type", so check the spelling when using either.
    qint64 type = 0;
    QString extraDesc;
    qint64 numberOfVpnConnects = 0;
    QString startDate;
    QString expireDate;
    double priceOfConnect = 0.0;
    QString productId;
    QList<TranslationData> translations;
    // Separate from id, so that neither value overwrites the other.
    qint64 newId = 0;
    qint64 typE = 0;

    static SubDurationData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const SubDurationData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SubDurationData";
    static constexpr auto fields()
    {
        using T = SubDurationData;
        // The key "desc" belongs to description here, while TranslationData calls its member desc.
        return std::tuple{jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("_id", "id", &T::id),
                          jsonField("active", "active", &T::active),
                          jsonField("currency", "currency", &T::currency),
                          jsonField("desc", "description", &T::description),
                          jsonField("duration", "duration", &T::duration),
                          jsonField("fake_price", "fakePrice", &T::fakePrice),
                          jsonField("features", "features", &T::features),
                          jsonField("logo", "logo", &T::logo),
                          jsonField("price", "price", &T::price),
                          jsonField("price_desc", "priceDesc", &T::priceDesc),
                          jsonField("total_price", "totalPrice", &T::totalPrice),
                          jsonField("type_", "type", &T::type),
                          jsonField("extra_desc", "extraDesc", &T::extraDesc),
                          jsonField("number_of_vpn_connects", "numberOfVpnConnects", &T::numberOfVpnConnects),
                          jsonField("start_date", "startDate", &T::startDate),
                          jsonField("expire_date", "expireDate", &T::expireDate),
                          jsonField("price_of_connect", "priceOfConnect", &T::priceOfConnect),
                          jsonField("product_id", "productId", &T::productId),
                          jsonField("translations", "translations", &T::translations),
                          jsonField("id", "newId", &T::newId),
                          jsonField("type", "typE", &T::typE)};
    }
};

// One plan option that can be bought.
struct SubscriptionOptionData {
    bool active = false;
    // Carried as a value of its own; it isn't worked out from price and fakePrice, so the three
    // can disagree.
    qint64 discountPercent = 0;
    qint64 duration = 0;
    double fakePrice = 0.0;
    // Uses the plain key "id", unlike SubDurationData, where the member id belongs to "_id".
    qint64 id = 0;
    bool isBestValue = false;
    QString key;
    double price = 0.0;
    double priceOfConnect = 0.0;
    QString slug;
    double totalPrice = 0.0;
    QList<TranslationData> translations;
    qint64 type = 0;

    static SubscriptionOptionData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const SubscriptionOptionData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SubscriptionOptionData";
    static constexpr auto fields()
    {
        using T = SubscriptionOptionData;
        return std::tuple{jsonField("active", "active", &T::active),
                          jsonField("discount_percent", "discountPercent", &T::discountPercent),
                          jsonField("duration", "duration", &T::duration),
                          jsonField("fake_price", "fakePrice", &T::fakePrice),
                          jsonField("id", "id", &T::id),
                          jsonField("is_best_value", "isBestValue", &T::isBestValue),
                          jsonField("key", "key", &T::key),
                          jsonField("price", "price", &T::price),
                          jsonField("price_of_connect", "priceOfConnect", &T::priceOfConnect),
                          jsonField("slug", "slug", &T::slug),
                          jsonField("total_price", "totalPrice", &T::totalPrice),
                          jsonField("translations", "translations", &T::translations),
                          jsonField("type", "type", &T::type)};
    }
};

// One plan group with its options.
struct SubscriptionGroupData {
    QString family;
    QString currency;
    bool isVip = false;
    qint64 bandwidthLimit = 0;
    qint64 numberOfVpnConnects = 0;
    // Nothing here checks that options holds an entry with this id, and 0 is the starting value,
    // so code that looks it up must expect no match.
    qint64 primaryOptionId = 0;
    QList<TranslationData> translations;
    // Copying a group is cheap, as Qt lists share their data until one copy is changed.
    QList<SubscriptionOptionData> options;

    static SubscriptionGroupData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    // Lists are compared element by element, so the same options in another order make two groups
    // unequal.
    bool operator==(const SubscriptionGroupData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "SubscriptionGroupData";
    static constexpr auto fields()
    {
        using T = SubscriptionGroupData;
        return std::tuple{jsonField("family", "family", &T::family),
                          jsonField("currency", "currency", &T::currency),
                          jsonField("is_vip", "isVip", &T::isVip),
                          jsonField("bandwidth_limit", "bandwidthLimit", &T::bandwidthLimit),
                          jsonField("number_of_vpn_connects", "numberOfVpnConnects", &T::numberOfVpnConnects),
                          jsonField("primary_option_id", "primaryOptionId", &T::primaryOptionId),
                          jsonField("translations", "translations", &T::translations),
                          jsonField("options", "options", &T::options)};
    }
};

}  // namespace tavix
