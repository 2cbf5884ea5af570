#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class AppLocalizations;

// The interface languages for the settings and language pages: each with its code, the country
// of its flag and its own name, in the order the language page lists them.
class LanguageChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // [{language, code, flagCode, name}], the names from `l10n` (the same in every table).
    Q_INVOKABLE QVariantList rows(tavix::AppLocalizations* l10n) const;
    // The lower-case flag code of a language ("us" for English).
    Q_INVOKABLE QString flagCode(int language) const;
};

}  // namespace tavix
