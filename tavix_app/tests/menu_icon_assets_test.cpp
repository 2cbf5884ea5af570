#include "tavix_app/app/common_ui/svg_image_provider.h"
#include "tavix_app/resources/level_connected_vpn.h"
#include "tavix_app/resources/settings_menu_items.h"
#include "tavix_app/resources/sidebar_items.h"
#include "tavix_app/resources/tab_variant_servers.h"

#include <QImage>
#include <QMetaEnum>

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Every value of an enumeration with the icon its getter names.
template <typename E>
QList<std::pair<QString, QString>> iconsOf(const QMetaObject& meta, const char* enumName, QStringView (*iconPath)(E))
{
    const int index = meta.indexOfEnumerator(enumName);
    EXPECT_GE(index, 0) << meta.className();
    const QMetaEnum values = meta.enumerator(index);
    QList<std::pair<QString, QString>> icons;
    for (int i = 0; i < values.keyCount(); ++i) {
        icons.append({QString::fromLatin1(meta.className()) + QStringLiteral("::") + QLatin1String(values.key(i)),
                      iconPath(static_cast<E>(values.value(i))).toString()});
    }
    return icons;
}

bool drawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

// A row whose icon file is missing draws an empty square: every icon a menu, bar, tab or server
// row names must be bundled and draw something.
TEST(MenuIconAssets, EveryRowIconIsBundledAndDraws)
{
    QList<std::pair<QString, QString>> icons;
    icons += iconsOf(SettingsMenuItems::staticMetaObject, "Value", &SettingsMenuItems::iconPath);
    icons += iconsOf(SidebarItems::staticMetaObject, "Value", &SidebarItems::iconPath);
    icons += iconsOf(TabVariantServers::staticMetaObject, "Value", &TabVariantServers::iconPath);
    icons += iconsOf(LevelConnectedVpn::staticMetaObject, "Value", &LevelConnectedVpn::iconPath);
    // The arrows and the share mark at the right end of the menu rows.
    for (const char* path : {"assets/icons/share.svg", "assets/desktop_icons/bold_arrow_right.svg",
                             "assets/desktop_icons/tight_arrow_right.svg"}) {
        icons.append({QStringLiteral("menu row arrow"), QString::fromLatin1(path)});
    }
    // The marks and cards of the settings pages.
    for (const char* path : {"assets/desktop_icons/checkbox.svg", "assets/icons/faq_arrow.svg",
                             "assets/desktop_icons/contacts_browser.svg", "assets/desktop_icons/contacts_tlg.svg",
                             "assets/desktop_icons/contacts_mail.svg"}) {
        icons.append({QStringLiteral("settings page icon"), QString::fromLatin1(path)});
    }
    // The support pages' bell, selection chevron and send mark.
    for (const char* path : {"assets/desktop_icons/bell.svg", "assets/desktop_icons/chevron_right.svg",
                             "assets/desktop_icons/chat_send.svg"}) {
        icons.append({QStringLiteral("support page icon"), QString::fromLatin1(path)});
    }
    // The account pages' own icons: devices, history, its period and the referral fields.
    for (const char* path : {"assets/icons/calendar.svg", "assets/icons/clock.svg", "assets/icons/protocol.svg",
                             "assets/icons/device.svg", "assets/icons/x.svg", "assets/icons/copy.svg",
                             "assets/desktop_icons/plus.svg", "assets/desktop_icons/premium.svg"}) {
        icons.append({QStringLiteral("account page icon"), QString::fromLatin1(path)});
    }
    for (const auto& [name, path] : icons) {
        if (path.isEmpty()) {
            continue;  // the two list entries of the settings menu have none
        }
        const QImage image = SvgImageProvider::render(path, {}, QSize(18, 18));
        EXPECT_FALSE(image.isNull()) << name.toStdString() << ": " << path.toStdString();
        EXPECT_TRUE(image.isNull() || drawsSomething(image)) << name.toStdString() << ": " << path.toStdString();
    }
}

}  // namespace
}  // namespace tavix
