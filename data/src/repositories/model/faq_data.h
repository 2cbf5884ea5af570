/*
 * Carries a question and its answer in a plain, an EN and an RU variant, each a separate string
 * with its own key. The table only copies: a missing `answer_en` leaves answerEN empty even when
 * `answer` is filled. A caller that shows one variant has to choose its own fallback.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One question with its answer.
struct FaqData {
    qint64 id = 0;
    QString created;
    QString updated;
    // Only stored; nothing here sorts by it, and an unsent priority is 0.
    qint64 priority = 0;
    QString answer;
    QString answerEN;
    QString answerRU;
    QString question;
    QString questionEN;
    QString questionRU;

    static FaqData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const FaqData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "FaqData";
    static constexpr auto fields()
    {
        using T = FaqData;
        // Each row serves both fromJson and toJson, so a key cannot differ between reading and
        // writing.
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("priority", "priority", &T::priority),
                          jsonField("answer", "answer", &T::answer),
                          jsonField("answer_en", "answerEN", &T::answerEN),
                          jsonField("answer_ru", "answerRU", &T::answerRU),
                          jsonField("question", "question", &T::question),
                          jsonField("question_en", "questionEN", &T::questionEN),
                          jsonField("question_ru", "questionRU", &T::questionRU)};
    }
};

}  // namespace tavix
