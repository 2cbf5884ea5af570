/*
 * Converts a question and its answer by name, then builds their language maps.
 */
#include "data/src/repositories/mapper/faq_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"

namespace tavix {

namespace {

// Both keys are present in the result even when no translation came: fallback "Hi" with two empty
// texts gives "Hi" under EN and RU.
QMap<QString, QString> translations(const QString& fallback, const QString& en, const QString& ru)
{
    return {{QStringLiteral("EN"), en.isEmpty() ? fallback : en}, {QStringLiteral("RU"), ru.isEmpty() ? fallback : ru}};
}

}  // namespace

FaqModel FaqDataMapper::toModel(const FaqData& data)
{
    FaqModel faq = FieldCopy::byName<FaqModel>(data);
    faq.questionTranslations = translations(data.question, data.questionEN, data.questionRU);
    faq.answerTranslations = translations(data.answer, data.answerEN, data.answerRU);
    return faq;
}

}  // namespace tavix
