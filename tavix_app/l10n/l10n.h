#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// QML's view of the localization scope: views write L10n.t.key and L10n.t.message(args), so every
// binding reads `t` and re-evaluates when the language changes; nothing is reloaded.
class L10n : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tavix::AppLocalizations* t READ t NOTIFY tChanged)

public:
    explicit L10n(QObject* parent = nullptr);

    AppLocalizations* t() const;

signals:
    void tChanged();
};

}  // namespace tavix
