#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// Display names of the UI enumerations for views: a view passes L10n.t, so the binding follows the
// language ("EnumNames.sidebarItems(item, L10n.t)"). No table gives "".
class EnumDisplayNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(EnumNames)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString sidebarItems(int item, tavix::AppLocalizations* l10n) const;
    Q_INVOKABLE QString settingsMenuItems(int item, tavix::AppLocalizations* l10n) const;
    Q_INVOKABLE QString tabVariantServers(int tab, tavix::AppLocalizations* l10n) const;
    Q_INVOKABLE QString supportDepartmentType(int type, tavix::AppLocalizations* l10n) const;
    Q_INVOKABLE QString priorityFeedback(int value, tavix::AppLocalizations* l10n) const;
    Q_INVOKABLE QString languageFlags(int language, tavix::AppLocalizations* l10n) const;
};

}  // namespace tavix
