/*
 * Defines a content page and its translations as plain values. Each struct lists its members once
 * in fields(), the table that pairs JSON keys with members, and a page holds its translations as a
 * list of the other struct.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// A content page in one language.
struct AgreementTranslationData {
    qint64 languageId = 0;
    QString title;
    QString desc;
    QString text;
    // Absent and empty are different values: an unset logo does not equal an empty one.
    std::optional<QString> logo;

    static AgreementTranslationData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const AgreementTranslationData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AgreementTranslationData";
    static constexpr auto fields()
    {
        using T = AgreementTranslationData;
        // Each entry gives the JSON key, the member's name and the member: "language_id" fills
        // languageId. A new member is compared by operator== at once, but must be added here too.
        return std::tuple{jsonField("language_id", "languageId", &T::languageId),
                          jsonField("title", "title", &T::title),
                          jsonField("desc", "desc", &T::desc),
                          jsonField("text", "text", &T::text),
                          jsonField("logo", "logo", &T::logo)};
    }
};

// One content page; its id comes from "id", not "_id".
struct AgreementData {
    qint64 id = 0;
    QString date;
    QString slug;
    QList<AgreementTranslationData> translations;

    static AgreementData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    // Compares translations in list order, so the same translations in another order are unequal.
    bool operator==(const AgreementData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AgreementData";
    static constexpr auto fields()
    {
        using T = AgreementData;
        return std::tuple{jsonField("id", "id", &T::id),
                          jsonField("date", "date", &T::date),
                          jsonField("slug", "slug", &T::slug),
                          jsonField("translations", "translations", &T::translations)};
    }
};

}  // namespace tavix
