/*
 * Checks a row model that sits on top of an entity list of FAQ entries and offers each one's
 * question and answer in the chosen language. The text is looked up among the entry's
 * translations, with the default text as fallback. Changes in the source list pass through without
 * a reset, while a real change of language resets the rows.
 */
#include "tavix_app/app/settings/faq_rows_model.h"

#include "domain/src/entity/faq_model.h"
#include "tavix_app/app/logic/entity_list_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavix {
namespace {

// The default texts differ from every translation used here, so a fallback can be recognised in
// the result.
FaqModel entry(qint64 id, QMap<QString, QString> questions, QMap<QString, QString> answers)
{
    FaqModel faq;
    faq.id = id;
    faq.question = QStringLiteral("default question");
    faq.answer = QStringLiteral("default answer");
    faq.questionTranslations = std::move(questions);
    faq.answerTranslations = std::move(answers);
    return faq;
}

// Translations come under "EN" and "RU" only: the other languages read the default texts, and so
// does a language whose translation is empty.
TEST(FaqRowsModel, PicksTheTranslationOfTheLanguageInUseElseTheDefault)
{
    struct Case {
        const char* code;
        const char* question;
        const char* answer;
    };
    // The fallback works per text, not per entry: Russian has a question but an empty answer, so
    // its row mixes the translated question with the default answer.
    const Case cases[] = {
        {"EN", "english question", "english answer"}, {"RU", "русский вопрос", "default answer"},
        {"FR", "default question", "default answer"}, {"DE", "default question", "default answer"},
        {"ES", "default question", "default answer"}, {"TR", "default question", "default answer"},
    };
    // Declared before the rows so that it outlives them.
    EntityListModel source{std::type_identity<FaqModel>()};
    source.setItems(QList<FaqModel>{entry(7,
                                          {{QStringLiteral("EN"), QStringLiteral("english question")},
                                           {QStringLiteral("RU"), QStringLiteral("русский вопрос")}},
                                          {{QStringLiteral("EN"), QStringLiteral("english answer")},
                                           {QStringLiteral("RU"), QString()}})});
    FaqRowsModel rows;
    rows.setSource(&source);
    const QHash<int, QByteArray> roles = rows.roleNames();
    ASSERT_EQ(roles.value(FaqRowsModel::questionRole), "questionText");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        rows.setLanguageCode(QString::fromLatin1(c.code));
        // Taken anew in each round, because a language change resets the model and old indexes are
        // no longer valid after that.
        const QModelIndex first = rows.index(0, 0);
        EXPECT_EQ(rows.data(first, FaqRowsModel::questionRole).toString(), QString::fromUtf8(c.question));
        EXPECT_EQ(rows.data(first, FaqRowsModel::answerRole).toString(), QString::fromUtf8(c.answer));
        EXPECT_EQ(rows.data(first, FaqRowsModel::faqIdRole).toLongLong(), 7);
    }
}

// A new language makes every row anew (open rows close); a list reloaded in place keeps its rows.
TEST(FaqRowsModel, ResetsOnALanguageChangeOnlyAndFollowsItsList)
{
    EntityListModel source{std::type_identity<FaqModel>()};
    FaqRowsModel rows;
    rows.setSource(&source);
    rows.setLanguageCode(QStringLiteral("EN"));
    // Attached after the first language is set, so that switch is not counted.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&rows, &FaqRowsModel::countChanged);

    source.setItems(QList<FaqModel>{entry(1, {}, {}), entry(2, {}, {})});
    EXPECT_EQ(rows.count(), 2);
    // At least one signal: how many the model sends for one load is left open.
    EXPECT_GE(counts.count(), 1);
    // The same length with another second entry, id 3 for 2, updates that row in place.
    source.setItems(QList<FaqModel>{entry(1, {}, {}), entry(3, {}, {})});
    EXPECT_EQ(resets.count(), 0);

    // Setting the language already in use must do nothing, or open rows would close for no reason.
    rows.setLanguageCode(QStringLiteral("EN"));
    EXPECT_EQ(resets.count(), 0);
    rows.setLanguageCode(QStringLiteral("RU"));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows.count(), 2);
}

}  // namespace
}  // namespace tavix
