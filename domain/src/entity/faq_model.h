/*
 * Plain value type for a question and its answer, each held as a single text and as a map of
 * translations.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QMap>
#include <QString>

namespace tavix {

// One question with its answer; translations by upper-case language code ("EN", "RU").
struct FaqModel {
    qint64 id = 0;
    QString created;
    QString updated;
    qint64 priority = 0;
    // Look up with value() or find(): operator[] on a non-const map inserts an empty text for a
    // missing code, which also changes the result of operator==. The two maps are independent, so
    // a code present here may be absent from answerTranslations.
    QMap<QString, QString> questionTranslations;
    QMap<QString, QString> answerTranslations;
    QString question;
    QString answer;

    bool operator==(const FaqModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "FaqModel";
    static constexpr auto fields()
    {
        using T = FaqModel;
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("priority", &T::priority),
                          field("questionTranslations", &T::questionTranslations),
                          field("answerTranslations", &T::answerTranslations),
                          field("question", &T::question),
                          field("answer", &T::answer)};
    }
};

}  // namespace tavix
