/*
 * Turns the LanguageFlags enum into plain rows that QML can list.
 */
#include "tavix_app/app/settings/language_choices.h"

#include "tavix_app/resources/language_flags.h"

#include <QMetaEnum>

namespace tavix {

QVariantList LanguageChoices::rows(AppLocalizations* l10n) const
{
    QVariantList rows;
    // Walking the enum's meta data makes its declaration order the row order, and a member added
    // there appears here by itself.
    const QMetaEnum values = QMetaEnum::fromType<LanguageFlags::Value>();
    for (int i = 0; i < values.keyCount(); ++i) {
        const auto language = static_cast<LanguageFlags::Value>(values.value(i));
        // Without a text table each row keeps its four keys, and just the name is empty.
        rows << QVariantMap{{QStringLiteral("language"), static_cast<int>(language)},
                            {QStringLiteral("code"), LanguageFlags::languageCode(language).toString()},
                            {QStringLiteral("flagCode"), flagCode(language)},
                            {QStringLiteral("name"), l10n ? LanguageFlags::fetchName(language, *l10n) : QString()}};
    }
    return rows;
}

QString LanguageChoices::flagCode(int language) const
{
    // The number is cast unchecked, so pass one that rows() gives under "language".
    return LanguageFlags::flagCountry(static_cast<LanguageFlags::Value>(language)).toString().toLower();
}

}  // namespace tavix
