#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace tavix::LanguageFlags {
Q_NAMESPACE
QML_ELEMENT

// The interface languages, in the order the language page lists them.
enum Value { russia, english, french, german, spanish, turkish };
Q_ENUM_NS(Value)

// The upper-case code stored as the choice, sent as Accept-Language and used for server translations;
// toolkit locales take it in lower case.
constexpr QStringView languageCode(Value language)
{
    switch (language) {
    case russia: return u"RU";
    case english: return u"EN";
    case french: return u"FR";
    case german: return u"DE";
    case spanish: return u"ES";
    case turkish: return u"TR";
    }
    return {};
}

// The country whose flag the language page shows beside the language.
constexpr QStringView flagCountry(Value language)
{
    switch (language) {
    case english: return u"US";
    default: return languageCode(language);
    }
}

// Each language is named in its own language, whatever the interface language.
QString fetchName(Value language, const AppLocalizations& l10n);
QString toString(Value language);

}  // namespace tavix::LanguageFlags
