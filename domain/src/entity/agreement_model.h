/*
 * Plain value types for a content page and its translations, compared member by member. Each
 * struct lists its members by name in fields(), beside its typeName, and toString() leaves the
 * text to describe().
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavix {

// A content page in one language.
struct AgreementTranslationModel {
    qint64 languageId = 0;
    QString title;
    QString desc;
    QString text;
    std::optional<QString> logo;  // absent differs from ""

    // Compares logo as an optional, so an absent logo and an empty one make two translations
    // unequal.
    bool operator==(const AgreementTranslationModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AgreementTranslationModel";
    // Kept by hand: a new member joins the comparison by itself but has to be added to this list.
    static constexpr auto fields()
    {
        using T = AgreementTranslationModel;
        return std::tuple{field("languageId", &T::languageId), field("title", &T::title), field("desc", &T::desc),
                          field("text", &T::text), field("logo", &T::logo)};
    }
};

// One content page of the service with its texts per language, in the service's order.
struct AgreementModel {
    qint64 id = 0;
    QString date;
    QString slug;
    QList<AgreementTranslationModel> translations;

    bool operator==(const AgreementModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AgreementModel";
    static constexpr auto fields()
    {
        using T = AgreementModel;
        return std::tuple{field("id", &T::id), field("date", &T::date), field("slug", &T::slug),
                          field("translations", &T::translations)};
    }
};

}  // namespace tavix
