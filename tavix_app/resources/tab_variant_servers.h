/*
 * Defines the two tabs of the server list, with their icon, caption and text form as functions of
 * the enum value.
 */
#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace tavix::TabVariantServers {
Q_NAMESPACE
QML_ELEMENT

// Tabs of the server list.
enum Value { country, favourites };
Q_ENUM_NS(Value)

constexpr QStringView iconPath(Value tab)
{
    switch (tab) {
    case country: return u"assets/desktop_icons/world.svg";
    case favourites: return u"assets/desktop_icons/red_heart.svg";
    }
    // Reached only by a value outside the enum, which gets an empty path.
    return {};
}

QString fetchName(Value tab, const AppLocalizations& l10n);
QString toString(Value tab);

}  // namespace tavix::TabVariantServers
