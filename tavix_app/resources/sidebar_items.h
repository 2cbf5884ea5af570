/*
 * Describes the destinations of the navigation bar by constexpr functions over one enum: icon,
 * icon size and group. The form factor filters differ in one entry each: onDesktop leaves out
 * servers, and onPhone leaves out vip, so four of the five values pass either one.
 */
#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavix::SidebarItems {
// Gives the namespace a meta-object, which Q_ENUM_NS needs to register the enum.
Q_NAMESPACE
QML_ELEMENT

// Destinations of the shell's navigation bar.
enum Value { home, servers, settings, personalSettings, vip };
Q_ENUM_NS(Value)

struct IconSize {
    double width;
    double height;
};

constexpr QStringView iconPath(Value item)
{
    switch (item) {
    case home: return u"assets/desktop_images/logo_element.png";
    case servers: return u"assets/icons/servers.svg";
    case settings: return u"assets/desktop_icons/settings.svg";
    case personalSettings: return u"assets/desktop_icons/user.svg";
    case vip: return u"assets/desktop_images/vip_sidebar.png";
    }
    return {};
}

// The bottom group of the desktop bar holds the entries outside the main group.
constexpr bool inMainGroup(Value item) { return item != vip; }
constexpr bool onDesktop(Value item) { return item != servers; }
constexpr bool onPhone(Value item) { return item != vip; }

constexpr IconSize phoneIconSize(Value item)
{
    switch (item) {
    case home: return {22, 22};
    case servers: return {13, 16};
    case settings: return {22, 22};
    case personalSettings: return {12, 16};
    case vip: return {24, 34};
    }
    // For a value outside the enum the phone size is zero, while desktopIconSize answers with no
    // size.
    return {0, 0};
}

// None: the icon is drawn at its natural size.
constexpr std::optional<IconSize> desktopIconSize(Value item)
{
    switch (item) {
    case home: return IconSize{30, 30};
    // No fixed size is given here; onDesktop also keeps this entry off the desktop bar.
    case servers: return std::nullopt;
    case settings: return IconSize{21, 22};
    case personalSettings: return IconSize{19, 24};
    case vip: return IconSize{24, 34};
    }
    return std::nullopt;
}

QString fetchName(Value item, const AppLocalizations& l10n);
QString toString(Value item);

}  // namespace tavix::SidebarItems
