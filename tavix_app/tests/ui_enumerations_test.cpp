/*
 * Pins the text forms, display names and numbers of the interface enumerations, because other
 * parts rely on them as strings, stored codes or request fields. The tests call static lookup
 * functions with a localization passed in, share no state and can run in any order. The last test
 * compares two separately written sets of enumerators, so a change to one without the other is
 * caught here and not in a failing end-to-end flow.
 */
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
#include "tavix_app/tests/e2e/menu_entries.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

#include <utility>

using namespace tavix;

// The type prefix keeps equal member names apart: SupportDepartmentType.empty and
// LevelConnectedVpn.empty would otherwise both read "empty".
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
    // The localizations are built directly and passed in, so the results do not depend on a
    // language chosen for the application.
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    const AppLocalizationsDe de;
    // The log entries are Russian in every language.
    EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::appLogs, en), u"Логи приложения"_qs);
    // German goes in and Russian comes out, which shows that the localization argument has no
    // effect on this entry.
    EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::v2rayLogs, de), u"Логи ядра"_qs);
    // The element type is spelled out because the three addresses have different types, from which
    // the loop could not deduce a common one.
    for (const AppLocalizations* l10n : std::initializer_list<const AppLocalizations*>{&en, &ru, &de}) {
        // The name of one entry serves as the reference for the others. A reworded translation
        // keeps the test passing as long as the four entries still agree.
        const QString settings = SettingsMenuItems::fetchName(SettingsMenuItems::settings, *l10n);
        EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::settingsList, *l10n), settings);
        EXPECT_EQ(SettingsMenuItems::fetchName(SettingsMenuItems::personalSettingsList, *l10n), settings);
        EXPECT_EQ(SidebarItems::fetchName(SidebarItems::settings, *l10n), settings);
        // The empty choice has no caption in any of the three languages. Qt treats a null and an
        // empty QString as equal, so either result passes.
        EXPECT_EQ(SupportDepartmentType::fetchName(SupportDepartmentType::empty, *l10n), QString());
        EXPECT_EQ(PriorityFeedback::fetchName(PriorityFeedback::empty, *l10n), QString());
    }
    // The loop compares names with each other and would pass if they were all wrong in the same
    // way; this ties one of them to a literal.
    EXPECT_EQ(SidebarItems::fetchName(SidebarItems::settings, en), u"Settings"_qs);
    // Languages carry their own names.
    EXPECT_EQ(LanguageFlags::fetchName(LanguageFlags::german, ru), u"Deutsch"_qs);
    // The localization passed differs from the language named, so a translated name such as a
    // German word for Russian would fail.
    EXPECT_EQ(LanguageFlags::fetchName(LanguageFlags::russia, de), u"Русский"_qs);
    EXPECT_EQ(LanguageFlags::fetchName(LanguageFlags::english, ru), u"English"_qs);
    EXPECT_EQ(SupportDepartmentType::fetchName(SupportDepartmentType::recommendation, en), u"Recommendations"_qs);
    // Unlike the language names, this caption follows the localization it is given.
    EXPECT_EQ(TabVariantServers::fetchName(TabVariantServers::country, de), u"Länder"_qs);
}

TEST(UiEnumerations, NumbersAndCodesSentOrStored)
{
    // Ticket fields on the wire, and the language codes stored as the user's choice.
    EXPECT_EQ(SupportDepartmentType::department(SupportDepartmentType::administration), 4);
    // The empty choice maps to 0, apart from the number of a real department; the empty priority
    // below works the same way.
    EXPECT_EQ(SupportDepartmentType::department(SupportDepartmentType::empty), 0);
    EXPECT_EQ(PriorityFeedback::priority(PriorityFeedback::low), 1);
    EXPECT_EQ(PriorityFeedback::priority(PriorityFeedback::empty), 0);
    EXPECT_EQ(LanguageFlags::languageCode(LanguageFlags::english), u"EN");
    // The flag's country is not derived from the language code: English is stored as EN but shows
    // the US flag, while Turkish uses TR.
    EXPECT_EQ(LanguageFlags::flagCountry(LanguageFlags::english), u"US");
    EXPECT_EQ(LanguageFlags::flagCountry(LanguageFlags::turkish), u"TR");
}

// The end-to-end flows do not link the program: they keep their own copy of the numbers the shell
// puts into the objectNames of its entries.
TEST(UiEnumerations, EndToEndFlowsNumberTheShellEntriesAlike)
{
    // Holds when members are numbered from 0 without gaps and exit comes last: with the 18 members
    // paired below, exit is 17 and the count 18. A member added to the program's enumeration alone
    // raises the count and fails here, although no pair mentions it.
    EXPECT_EQ(QMetaEnum::fromType<SettingsMenuItems::Value>().keyCount(), static_cast<int>(e2e::MenuEntry::exit) + 1);
    // Entries are paired by name and compared by number, so two swapped members are found, which
    // the count above would miss.
    for (const auto& [flows, program] : {
        std::pair{e2e::MenuEntry::vip, SettingsMenuItems::vip},
        std::pair{e2e::MenuEntry::mySubscriptions, SettingsMenuItems::mySubscriptions},
        std::pair{e2e::MenuEntry::settings, SettingsMenuItems::settings},
        std::pair{e2e::MenuEntry::moreActions, SettingsMenuItems::moreActions},
        std::pair{e2e::MenuEntry::settingsList, SettingsMenuItems::settingsList},
        std::pair{e2e::MenuEntry::personalSettingsList, SettingsMenuItems::personalSettingsList},
        std::pair{e2e::MenuEntry::faq, SettingsMenuItems::faq},
        std::pair{e2e::MenuEntry::contacts, SettingsMenuItems::contacts},
        std::pair{e2e::MenuEntry::support, SettingsMenuItems::support},
        std::pair{e2e::MenuEntry::about, SettingsMenuItems::about},
        std::pair{e2e::MenuEntry::appLogs, SettingsMenuItems::appLogs},
        std::pair{e2e::MenuEntry::v2rayLogs, SettingsMenuItems::v2rayLogs},
        std::pair{e2e::MenuEntry::balance, SettingsMenuItems::balance},
        std::pair{e2e::MenuEntry::refferals, SettingsMenuItems::refferals},
        std::pair{e2e::MenuEntry::devices, SettingsMenuItems::devices},
        std::pair{e2e::MenuEntry::connectionHistory, SettingsMenuItems::connectionHistory},
        std::pair{e2e::MenuEntry::account, SettingsMenuItems::account},
        std::pair{e2e::MenuEntry::exit, SettingsMenuItems::exit}}) {
        // The two enumerations are unrelated types, so both sides are compared as integers; the
        // message names the entry that drifted.
        EXPECT_EQ(static_cast<int>(flows), static_cast<int>(program)) << SettingsMenuItems::toString(program).toStdString();
    }
    // The same count check with vip as the last member: five entries, 4 + 1 = 5. A new sidebar
    // entry needs its copy in the flows and a pair below.
    EXPECT_EQ(QMetaEnum::fromType<SidebarItems::Value>().keyCount(), static_cast<int>(e2e::SidebarEntry::vip) + 1);
    for (const auto& [flows, program] : {
        std::pair{e2e::SidebarEntry::home, SidebarItems::home},
        std::pair{e2e::SidebarEntry::servers, SidebarItems::servers},
        std::pair{e2e::SidebarEntry::settings, SidebarItems::settings},
        std::pair{e2e::SidebarEntry::personalSettings, SidebarItems::personalSettings},
        std::pair{e2e::SidebarEntry::vip, SidebarItems::vip}}) {
        EXPECT_EQ(static_cast<int>(flows), static_cast<int>(program)) << SidebarItems::toString(program).toStdString();
    }
}
