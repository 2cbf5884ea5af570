#include "tavix_app/l10n/app_localizations_de.h"
#include "tavix_app/l10n/app_localizations_en.h"
#include "tavix_app/l10n/app_localizations_ru.h"
#include "tavix_app/resources/language_flags.h"
#include "tavix_app/resources/level_connected_vpn.h"
#include "tavix_app/resources/priority_feedback.h"
#include "tavix_app/resources/server_type.h"
#include "tavix_app/resources/settings_menu_items.h"
#include "tavix_app/resources/sidebar_items.h"
#include "tavix_app/resources/support_department_type.h"
#include "tavix_app/resources/tab_variant_servers.h"

#include <gtest/gtest.h>

using namespace tavix;

TEST(UiEnumerations, TextFormIsTypeDotMember)
{
    EXPECT_EQ(SidebarItems::toString(SidebarItems::personalSettings), u"SidebarItems.personalSettings"_qs);
    EXPECT_EQ(SettingsMenuItems::toString(SettingsMenuItems::v2rayLogs), u"SettingsMenuItems.v2rayLogs"_qs);
    EXPECT_EQ(TabVariantServers::toString(TabVariantServers::favourites), u"TabVariantServers.favourites"_qs);
    EXPECT_EQ(SupportDepartmentType::toString(SupportDepartmentType::empty), u"SupportDepartmentType.empty"_qs);
    EXPECT_EQ(PriorityFeedback::toString(PriorityFeedback::critical), u"PriorityFeedback.critical"_qs);
    EXPECT_EQ(LanguageFlags::toString(LanguageFlags::german), u"LanguageFlags.german"_qs);
    EXPECT_EQ(LevelConnectedVpn::toString(LevelConnectedVpn::empty), u"LevelConnectedVpn.empty"_qs);
    EXPECT_EQ(ServerType::toString(ServerType::free), u"ServerType.free"_qs);
}

TEST(UiEnumerations, DisplayNamesWithFixedTexts)
{
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    const AppLocalizationsDe de;
    // The log entries are Russian in every language.
    EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::appLogs, en), u"Логи приложения"_qs);
    EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::v2rayLogs, de), u"Логи ядра"_qs);
    for (const AppLocalizations* l10n : std::initializer_list<const AppLocalizations*>{&en, &ru, &de}) {
        const QString settings = SettingsMenuItems::fetchName(SettingsMenuItems::settings, *l10n);
        EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::settingsList, *l10n), settings);
        EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::personalSettingsList, *l10n), settings);
        EXPECT_EQ(SidebarItems::fetchName(SidebarItems::settings, *l10n), settings);
        EXPECT_EQ(SupportDepartmentType::fetchName(SupportDepartmentType::empty, *l10n), QString());
        EXPECT_EQ(PriorityFeedback::fetchName(PriorityFeedback::empty, *l10n), QString());
    }
    EXPECT_EQ(SidebarItems::fetchName(SidebarItems::settings, en), u"Settings"_qs);
    // Languages carry their own names.
    EXPECT_EQ(LanguageFlags::fetchName(LanguageFlags::german, ru), u"Deutsch"_qs);
    EXPECT_EQ(LanguageFlags::fetchName(LanguageFlags::russia, de), u"Русский"_qs);
    EXPECT_EQ(LanguageFlags::fetchName(LanguageFlags::english, ru), u"English"_qs);
    EXPECT_EQ(SupportDepartmentType::fetchName(SupportDepartmentType::recommendation, en), u"Recommendations"_qs);
    EXPECT_EQ(TabVariantServers::fetchName(TabVariantServers::country, de), u"Länder"_qs);
}

TEST(UiEnumerations, NumbersAndCodesSentOrStored)
{
    // Ticket fields on the wire, and the language codes stored as the user's choice.
    EXPECT_EQ(SupportDepartmentType::department(SupportDepartmentType::administration), 4);
    EXPECT_EQ(SupportDepartmentType::department(SupportDepartmentType::empty), 0);
    EXPECT_EQ(PriorityFeedback::priority(PriorityFeedback::low), 1);
    EXPECT_EQ(PriorityFeedback::priority(PriorityFeedback::empty), 0);
    EXPECT_EQ(LanguageFlags::languageCode(LanguageFlags::english), u"EN");
    EXPECT_EQ(LanguageFlags::flagCountry(LanguageFlags::english), u"US");
    EXPECT_EQ(LanguageFlags::flagCountry(LanguageFlags::turkish), u"TR");
}
