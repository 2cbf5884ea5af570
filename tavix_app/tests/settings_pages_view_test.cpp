/*
 * Loads individual settings pages into an offscreen QML host and checks them against real stores
 * that sit on fake services and a shared set of controllable timers. The fixture builds the
 * stores, show() wraps a page in the scope objects it expects, and the tests then click or type
 * and look at the page, the stores, the router or the recorded navigation. Localization tables,
 * the installed navigator and the platform configuration are process-wide, so set-up comes before
 * a page is shown and TearDown withdraws the navigator and the tables. Members are declared in
 * dependency order, because later ones hold references to earlier ones.
 */
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"
#include "tavix_app/app/settings/about_us_facts.h"

#include "domain/src/entity/faq_model.h"
#include "shared/config/service_locator.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/router.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/account_replies.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_vpn_account.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/qml_page_host.h"
#include "tavix_app/testing/recording_ui_navigator.h"
#include "tavix_app/testing/user_service_harness.h"
#include "tavix_app/testing/vpn_service_harness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

using ::testing::_;

// The settings, language, questions, contacts, about, account and password pages offscreen, each
// over the real stores of a running client on fake services.
class SettingsPagesViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form factor, the text tables and the navigator are global state that pages read, so
        // they are in place before a test loads one.
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        UiNavigator::install(navigator);
        navigation.setRouter(&router);
        // A dynamic property on a plain QObject is enough here; it is set before the host is
        // attached to the navigation service.
        overlayHost.setProperty("ready", true);
        navigation.attachOverlayHost(&overlayHost);
        router.go(QStringLiteral("/home"));
        // The store below takes the service by reference, so the service has to exist first and
        // outlive it.
        service = h.make();
        vpn = std::make_unique<VpnStore>(*service, account, [] {}, h.feedback, h.timers);
        // Awaited so that the language is settled before the first page shows its code and flag.
        await(localeService->init());
        user = std::make_unique<UserStore>(
            UserStore::Collaborators{&users.service, &users.vpn, &mainService.service, &navigation, &h.timers, &frames},
            QString());
    }

    void TearDown() override
    {
        // The page is dropped first, while the navigator, the tables and the stores its bindings
        // read are still there.
        host.clear();
        UiNavigator::install(nullptr);
        LocalizationScope::instance().reset();
    }

    // A page with the values its route scopes hand it: the main shell's stores and the root view's.
    void show(const QByteArray& page, QVariantMap rootExtra = {})
    {
        // Stores go in as QObject pointers, the form in which QML can read their properties from a
        // variant map. The map owns nothing; the fixture keeps the stores alive.
        const QVariantMap shellValues{{QStringLiteral("mainStore"), QVariant::fromValue<QObject*>(&main)},
                                      {QStringLiteral("vpnStore"), QVariant::fromValue<QObject*>(vpn.get())},
                                      {QStringLiteral("userStore"), QVariant::fromValue<QObject*>(user.get())}};
        QVariantMap rootValues{{QStringLiteral("localeStore"), QVariant::fromValue<QObject*>(&localeStore)},
                               {QStringLiteral("appConfigStore"), QVariant::fromValue<QObject*>(&mainService.config)}};
        // Merges the test's extra values; on an equal key the extra one replaces the default.
        rootValues.insert(rootExtra);
        // Only the pages that read the root view's values declare `root`.
        const bool readsRoot = QList<QByteArray>{"SettingsView", "LanguageChangeView", "FAQBodyView", "ContactsScreen"}
                                   .contains(page);
        // Generates a small QML document with the page as its root object. The root line is added
        // only for pages that declare that property, because QML refuses to create an object when
        // a property that does not exist is assigned. The two scope objects are exposed as
        // properties so that C++ can fill them afterwards. A failed assertion here leaves only
        // show(), and the calling test runs on.
        ASSERT_NE(host.show(page + " {\n"
                                   "  property alias shellScope: shellScope\n"
                                   "  property QtObject rootScope: QtObject { property var provided }\n"
                                   "  shell: QtObject { id: shellScope; property var provided }\n"
                                   + (readsRoot ? "  root: rootScope\n" : "") + "}",
                            {}, {560, 620}),
                  nullptr);
        // The values arrive after creation, so bindings first see an undefined map and are
        // evaluated again when it is set; settling comes last for that reason.
        host.root()->property("shellScope").value<QObject*>()->setProperty("provided", shellValues);
        host.root()->property("rootScope").value<QObject*>()->setProperty("provided", rootValues);
        host.settle();
    }

    QString text(const QString& name) const
    {
        // A missing item yields a marker containing its name, so a comparison fails with a
        // readable message instead of dereferencing null.
        QQuickItem* found = host.item(name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // The named item must be on the current page, as the lookup result is used directly.
    bool switchOn(const QString& name) const { return host.item(name)->property("valueSwitch").toBool(); }

    // Types into a password field as a user would: click, then keys.
    void type(const QString& field, const QString& value)
    {
        // The click goes to the inner input, not the surrounding field, because keys sent to the
        // window reach whichever item has focus.
        QQuickItem* input = host.item(field)->property("inputItem").value<QQuickItem*>();
        ASSERT_NE(input, nullptr);
        host.click(input);
        for (const QChar letter : value) {
            // The conversion limits test values to Latin-1 characters; anything outside that set
            // would be sent as a zero character.
            QTest::keyClick(&host.window(), letter.toLatin1());
        }
        host.settle();
    }
    QString fieldError(const QString& field) const
    {
        // An error item that exists but is hidden counts as no error, so an empty string means
        // that the user sees none.
        auto* error = host.item(field)->findChild<QQuickItem*>(QStringLiteral("custom_input_field_error"));
        return error && error->isVisible() ? error->property("text").toString() : QString();
    }

    // Looked up on each call, so expected texts follow a language loaded in the middle of a test.
    const AppLocalizations& l10n() const { return *AppLocalizations::of(); }

    // Members are built from top to bottom and destroyed in reverse: these timers come first
    // because the main service, navigation and user harnesses take them, and the page host comes
    // last so that it goes before the stores its pages read.
    VpnServiceHarness h;
    FakeFrameScheduler frames;
    std::shared_ptr<RecordingUiNavigator> navigator = std::make_shared<RecordingUiNavigator>();
    FakeLocaleBackend backend{QStringLiteral("EN")};
    std::shared_ptr<LocaleService> localeService = backend.makeService();
    LocaleStore localeStore{localeService};
    MainServiceHarness mainService{h.timers};
    Router router{desktopRouteTable({})};
    NavigationService navigation{h.timers, &frames};
    QObject overlayHost;
    // Only the main service and navigation are supplied. A test that reaches for another
    // collaborator of this store has to provide it here first.
    MainStore main{MainStore::Collaborators{&mainService.service, nullptr, {}, nullptr, nullptr, &navigation}};
    FakeVpnAccount account;
    std::unique_ptr<VpnService> service;
    // Declared after the service it refers to, so it is destroyed before it.
    std::unique_ptr<VpnStore> vpn;
    UserServiceHarness users{navigation, h.timers};
    std::unique_ptr<UserStore> user;
    QmlPageHost host;
};

TEST_F(SettingsPagesViewTest, SwitchesShowTheStoreAndPassTheNegation)
{
    show("SettingsView");
    EXPECT_EQ(text(QStringLiteral("settingsLanguageCode")), QStringLiteral("EN"));
    EXPECT_EQ(host.item(QStringLiteral("settingsLanguageFlag"))->property("flagPathIcon").toString(), QStringLiteral("us"));
    host.screenshot(QStringLiteral("settings_view"));

    // Two clicks cover both directions. The harness field shows what reached the service, the
    // switch what the store reports back, so a switch that only changed its own look would fail.
    host.click(QStringLiteral("settingsKillSwitch"));
    EXPECT_TRUE(h.killSwitch);
    EXPECT_TRUE(switchOn(QStringLiteral("settingsKillSwitch")));
    host.click(QStringLiteral("settingsKillSwitch"));
    EXPECT_FALSE(h.killSwitch);
    EXPECT_FALSE(switchOn(QStringLiteral("settingsKillSwitch")));

    // By keyboard: Space on the focused switch.
    ASSERT_TRUE(host.tabTo(QStringLiteral("settingsAutoConnect")));
    // The other switch is checked as well, to show that the key went only to the focused one.
    host.key(Qt::Key_Space);
    EXPECT_TRUE(h.autoConnect);
    EXPECT_TRUE(switchOn(QStringLiteral("settingsAutoConnect")));
    EXPECT_FALSE(h.killSwitch);

    // A tap on a switch row's text does nothing; the language row's text opens the language page.
    host.click(host.item(QStringLiteral("settingsKillSwitch"))->parentItem()->parentItem(), QPointF(10, 5));
    // The tapped item is two parents above the switch, at a point near the row's top left corner,
    // so the click lands on the row rather than on the control.
    EXPECT_FALSE(h.killSwitch);
    EXPECT_TRUE(navigator->pushes.isEmpty());
    // The recording navigator only notes the path, so the settings page stays loaded after this
    // tap.
    host.click(host.item(QStringLiteral("settingsLanguageRow")), QPointF(10, 5));
    EXPECT_EQ(navigator->pushes, QStringList{QStringLiteral("/language_change")});
}

// Covers each starting state of the two strategy switches with a tap on each of them. Tapping a
// switch that is on turns the other one on, so neither can be switched off alone: recommended on,
// recommended tapped, ends with last selected on.
TEST_F(SettingsPagesViewTest, StrategySwitchesAlwaysEndOpposite)
{
    struct Case {
        const char* name;
        std::optional<bool> before;  // the recommended flag set first; none leaves both off
        const char* tapped;
        bool recommendedAfter;
    };
    const Case cases[] = {
        {"on/off, recommended", true, "settingsRecommended", false},
        {"off/on, recommended", false, "settingsRecommended", true},
        {"on/off, last selected", true, "settingsLastSelected", false},
        {"off/on, last selected", false, "settingsLastSelected", true},
        {"both off, recommended", std::nullopt, "settingsRecommended", true},
        {"both off, last selected", std::nullopt, "settingsLastSelected", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Torn down from user to used: the page before the store it shows, and the store before
        // the service it refers to. A fresh service also clears the strategy left by the previous
        // case.
        host.clear();
        vpn.reset();
        service = h.make();
        vpn = std::make_unique<VpnStore>(*service, account, [] {}, h.feedback, h.timers);
        if (c.before) {
            await(vpn->setServerSelectionStrategy(*c.before));
        }
        show("SettingsView");
        // With no strategy set both expectations are false; with false stored, recommended is off
        // and last selected is on.
        EXPECT_EQ(switchOn(QStringLiteral("settingsRecommended")), c.before.value_or(false));
        EXPECT_EQ(switchOn(QStringLiteral("settingsLastSelected")), c.before.has_value() && !*c.before);

        host.click(QString::fromLatin1(c.tapped));
        // From here the two must be opposite, even when both began off, and the service must have
        // been told the same as the page shows.
        EXPECT_EQ(switchOn(QStringLiteral("settingsRecommended")), c.recommendedAfter);
        EXPECT_EQ(switchOn(QStringLiteral("settingsLastSelected")), !c.recommendedAfter);
        EXPECT_EQ(h.recommended, c.recommendedAfter);
        EXPECT_EQ(h.lastSelected, !c.recommendedAfter);
    }
}

TEST_F(SettingsPagesViewTest, LanguageMarkFollowsAndARetapStoresAndReloadsAgain)
{
    // Accepts the calls made by the first choice. The exact expectation for DE added further down
    // is newer, and gmock tries newer expectations first, so it alone counts the second tap.
    EXPECT_CALL(*backend.repository, updateLocalization(_)).Times(::testing::AnyNumber());
    show("LanguageChangeView");
    const QStringList codes{"RU", "EN", "FR", "DE", "ES", "TR"};
    const QStringList names{"Русский", "English", "Français", "Deutsch", "Español", "Türkçe"};
    QList<qreal> tops;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        QQuickItem* row = host.item(QStringLiteral("languageRow_") + codes[i]);
        ASSERT_NE(row, nullptr) << codes[i].toStdString();
        EXPECT_EQ(row->property("title").toString(), names[i]);
        tops << row->mapToScene(QPointF()).y();
    }
    // The positions were gathered in the order of the codes, so ascending values mean that the
    // rows stand in that order on the screen.
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    // Returns each marked code instead of the first one, so a mark left behind on the old row
    // shows up as a second entry.
    const auto marked = [&]() {
        QStringList result;
        for (const QString& code : codes) {
            if (host.item(QStringLiteral("languageRow_") + code)->property("rightIconPath").toString().endsWith(
                    QStringLiteral("checkbox.svg"))) {
                result << code;
            }
        }
        return result;
    };
    EXPECT_EQ(marked(), QStringList{QStringLiteral("EN")});
    host.screenshot(QStringLiteral("language_change_view"));

    host.click(QStringLiteral("languageRow_DE"));
    EXPECT_EQ(localeStore.selectLocalization(), QStringLiteral("DE"));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("DE")});
    // Only the increase matters afterwards, since the first choice may reload more than once.
    const int reloads = backend.config->refreshCalls;
    EXPECT_GE(reloads, 1);

    // The row in use: stored and reloaded once more.
    EXPECT_CALL(*backend.repository, updateLocalization(QStringLiteral("DE"))).Times(1);
    host.click(QStringLiteral("languageRow_DE"));
    // Choosing the language already in use is not skipped: it reloads exactly once more and leaves
    // the mark where it was.
    EXPECT_EQ(backend.config->refreshCalls, reloads + 1);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("DE")});
}

FaqModel question(qint64 id, const QString& text, QMap<QString, QString> translations = {})
{
    FaqModel faq;
    faq.id = id;
    faq.question = text;
    faq.answer = text + QStringLiteral(" answer");
    faq.questionTranslations = translations;
    for (auto it = translations.begin(); it != translations.end(); ++it) {
        faq.answerTranslations.insert(it.key(), it.value() + QStringLiteral(" answer"));
    }
    return faq;
}

TEST_F(SettingsPagesViewTest, QuestionOpensAndALanguageChangeClosesIt)
{
    // The tag argument only tells the constructor the element type, as a constructor template
    // cannot be given one explicitly.
    EntityListModel faqs{std::type_identity<FaqModel>()};
    // The first entry has translations that differ from its base text, so the test can tell which
    // one is shown. The second has none and carries markup, to prove that it is not rendered.
    faqs.setItems(QList<FaqModel>{
        question(1, QStringLiteral("How to connect?"), {{"EN", "How do I connect?"}, {"RU", "Как подключиться?"}}),
        question(2, QStringLiteral("<b>Markup</b> stays text"))});
    // The page reads the catalog's list and loading flag only.
    QQmlComponent fake(&host.engine());
    // Declares just the two properties the page binds to, with change signals from QML, so setting
    // them from C++ updates the page as a real store would.
    fake.setData("import QtQuick\nQtObject { property bool isLoadingFAQList: false; property var faqList }", QUrl());
    std::unique_ptr<QObject> catalogStore(fake.create());
    ASSERT_NE(catalogStore, nullptr);
    catalogStore->setProperty("faqList", QVariant::fromValue<QObject*>(&faqs));
    // The list is already filled while the flag is set, so the checks below show that loading
    // hides the questions even when there are some.
    catalogStore->setProperty("isLoadingFAQList", true);
    show("FAQBodyView", {{QStringLiteral("catalogStore"), QVariant::fromValue<QObject*>(catalogStore.get())}});
    EXPECT_TRUE(host.shown(QStringLiteral("faqLoading")));
    EXPECT_FALSE(host.shown(QStringLiteral("faqItem_0")));

    catalogStore->setProperty("isLoadingFAQList", false);
    host.settle();
    EXPECT_FALSE(host.shown(QStringLiteral("faqLoading")));
    ASSERT_TRUE(host.shown(QStringLiteral("faqItem_0")));
    // The EN translation wins over the base text "How to connect?".
    EXPECT_EQ(host.item(QStringLiteral("faqItem_0"))->property("question").toString(), QStringLiteral("How do I connect?"));
    QQuickItem* markup = host.item(QStringLiteral("faqItem_1"))->findChild<QQuickItem*>(QStringLiteral("faqQuestion"));
    // Plain text keeps tags in a question visible as characters instead of letting them style the
    // text.
    EXPECT_EQ(markup->property("textFormat").toInt(), int(Qt::PlainText));

    host.click(QStringLiteral("faqItem_0"));
    EXPECT_TRUE(host.item(QStringLiteral("faqItem_0"))->property("open").toBool());
    host.screenshot(QStringLiteral("faq_open"));

    // Changes the language through the store with the page still open, so the rows have to follow
    // by themselves.
    await(localeStore.changeLocalization(LanguageFlags::russia));
    host.settle();
    ASSERT_TRUE(host.shown(QStringLiteral("faqItem_0")));
    // An open entry closes when the language changes, while the entry itself stays and shows the
    // other translation.
    EXPECT_FALSE(host.item(QStringLiteral("faqItem_0"))->property("open").toBool());
    EXPECT_EQ(host.item(QStringLiteral("faqItem_0"))->property("question").toString(), QStringLiteral("Как подключиться?"));
    host.click(QStringLiteral("faqItem_0"));
    host.screenshot(QStringLiteral("faq_ru"));
}

TEST_F(SettingsPagesViewTest, WebsiteCardNeedsAUsableSiteAddress)
{
    struct Case {
        const char* name;
        // Two levels of absence: an empty outer optional means that no configuration was loaded,
        // an empty inner one that a configuration arrived without a site address. The cases pass
        // std::optional<QString>() for the second, which gives an outer value holding nothing.
        std::optional<std::optional<QString>> site;  // none: no configuration loaded
        bool shown;
    };
    const Case cases[] = {
        {"no configuration", std::nullopt, true},
        {"usable", std::optional<QString>(QStringLiteral("https://tavix.example/")), true},
        {"missing", std::optional<QString>(), false},
        {"empty", std::optional<QString>(QString()), false},
        {"not https", std::optional<QString>(QStringLiteral("http://tavix.example/")), false},
        {"no host", std::optional<QString>(QStringLiteral("https:///path")), false},
        {"user info", std::optional<QString>(QStringLiteral("https://user:pw@tavix.example/")), false},
    };
    ON_CALL(*mainService.logs, readDeviceId()).WillByDefault(ReturnTask(Either<QString>(QStringLiteral("dev-1"))));
    // Loaded once for the whole table, so the card has to react to configuration changes while the
    // page is open.
    show("ContactsScreen");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's configuration; without this a case that loads nothing would
        // still see the earlier address.
        mainService.config.invalidate();
        if (c.site) {
            CachedAppConfig cached;
            cached.config.links.site = *c.site;
            // Stamped from the same timers that the main service harness runs on, not from the
            // system clock.
            cached.fetchedAt = h.timers.now();
            ON_CALL(*mainService.configRepository, fetch(_, _, _))
                .WillByDefault(ReturnTask(Either<std::optional<CachedAppConfig>>(cached)));
            await(mainService.config.refresh());
        }
        host.settle();
        EXPECT_EQ(host.shown(QStringLiteral("contactWebsite")), c.shown);
        // Counting the cards shows that an unusable address removes the website card and no other:
        // five with it, four without.
        int cards = 0;
        for (const char* card : {"contactCompany", "contactWebsite", "contactTelegramBot", "contactSupport", "contactEmail"}) {
            cards += host.shown(QString::fromLatin1(card)) ? 1 : 0;
        }
        EXPECT_EQ(cards, c.shown ? 5 : 4);
    }
}

TEST_F(SettingsPagesViewTest, CompanyCardOpensAboutAndMovesTheMenuSelection)
{
    show("ContactsScreen");
    host.screenshot(QStringLiteral("contacts_screen"));
    host.click(QStringLiteral("contactCompany"));
    // One click must move both the menu selection and the route, otherwise the menu would
    // highlight a different entry from the page shown.
    EXPECT_EQ(main.settingsOpenMenu(), SettingsMenuItems::about);
    EXPECT_EQ(router.location(), QStringLiteral("/about_us"));

    // The part from the plus sign on is a build number and must not be displayed: 1.5.1+151
    // becomes 1.5.1. The application version belongs to the process and is not restored
    // afterwards.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.1+151"));
    show("AboutUsView");
    EXPECT_EQ(text(QStringLiteral("aboutVersion")), QStringLiteral("Version 1.5.1"));
    EXPECT_EQ(text(QStringLiteral("aboutCompanyName")), AboutUsFacts::companyName());
    EXPECT_EQ(text(QStringLiteral("aboutCompanyNumber")), QStringLiteral("Company number: ") + AboutUsFacts::companyNumber());
    EXPECT_EQ(text(QStringLiteral("aboutEmail")), AboutUsFacts::supportEmail());
    EXPECT_TRUE(host.item(QStringLiteral("aboutEmail"))->property("underline").toBool());
    host.screenshot(QStringLiteral("about_us_view"));
}

TEST_F(SettingsPagesViewTest, AccountPageShowsTheLoginAndAsksForDeletionByToggle)
{
    UserDetailModel named = tavix::testing::account(1);
    // A login containing tags has to appear literally, which the plain text format below
    // guarantees.
    named.username = QStringLiteral("<i>someone</i>@tavix.test");
    ON_CALL(*users.user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(named)));
    // Runs after the fake reply is set, so the account fetched by the service carries this login.
    await(users.service.init());
    show("AccountView");
    EXPECT_EQ(text(QStringLiteral("accountLogin")), named.username);
    EXPECT_EQ(host.item(QStringLiteral("accountLogin"))->property("textFormat").toInt(), int(Qt::PlainText));
    host.screenshot(QStringLiteral("account_view"));

    // The button toggles a flag in the main store: the first click asks for the dialog and the
    // second withdraws it.
    host.click(QStringLiteral("accountDelete"));
    EXPECT_TRUE(main.isShowDeleteAccountDialog());
    host.click(QStringLiteral("accountDelete"));
    EXPECT_FALSE(main.isShowDeleteAccountDialog());

    host.click(QStringLiteral("accountChangePassword"));
    EXPECT_EQ(router.location(), QStringLiteral("/recovery_password"));
}

// Runs the form through the length limits, empty input and a mismatch, then through a refusal by
// the server. A valid form is sent once and emptied, an invalid one is not sent, and a refused one
// keeps what was typed so that the user can correct it.
TEST_F(SettingsPagesViewTest, PasswordPageValidatesSendsAndKeepsFieldsOnARefusal)
{
    struct Case {
        const char* name;
        QString newPassword;
        QString confirmation;
        QString error;  // on both new-password fields; empty: sent
    };
    // Values on both sides of the limits, 8 and 30 being the shortest and longest accepted. Each
    // uses its own letter, so the mock can tell which case a call came from.
    const QString p7(7, QLatin1Char('a')), p8(8, QLatin1Char('b')), p30(30, QLatin1Char('c')), p31(31, QLatin1Char('d'));
    // The last case joins two values that are each valid in length, so only the comparison can
    // reject it.
    const Case cases[] = {
        {"7 characters", p7, p7, l10n().passwordError()},
        {"8 characters", p8, p8, QString()},
        {"30 characters", p30, p30, QString()},
        {"31 characters", p31, p31, l10n().passwordError()},
        {"both empty", QString(), QString(), l10n().emptyField()},
        {"different", p8, p30, l10n().passwordsNotEquals()},
    };
    await(users.service.init());
    // Provides the reply for the expectations in the loop, which set no action of their own.
    // Clearing the expectations after each case leaves this default in place.
    ON_CALL(*users.user, changePassword(_, _, _)).WillByDefault(ReturnTask(Either<bool>(true)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the route for this case; the pop at the end of the loop balances it, so cases do
        // not pile up on the navigation stack.
        user->openRecoveryView();
        show("RecoveryPasswordView");
        // Set before anything is typed. For an invalid form it expects zero calls, so a request
        // sent in spite of the error fails the case.
        EXPECT_CALL(*users.user, changePassword(1, c.newPassword, QStringLiteral("current")))
            .Times(c.error.isEmpty() ? 1 : 0);
        type(QStringLiteral("oldPassword"), QStringLiteral("current"));
        // In the empty case the two new-password fields are not even focused; only the current
        // password is filled in.
        if (!c.newPassword.isEmpty()) {
            type(QStringLiteral("newPassword"), c.newPassword);
            type(QStringLiteral("confirmNewPassword"), c.confirmation);
        }
        host.click(QStringLiteral("recoveryPasswordApply"));
        // Both fields carry the same message, also for a mismatch, where neither is wrong by
        // itself.
        EXPECT_EQ(fieldError(QStringLiteral("newPassword")), c.error);
        EXPECT_EQ(fieldError(QStringLiteral("confirmNewPassword")), c.error);
        // A success empties the fields (the store's clear reaches them).
        EXPECT_EQ(host.item(QStringLiteral("newPassword"))->property("text").toString(),
                  c.error.isEmpty() ? QString() : c.newPassword);
        ::testing::Mock::VerifyAndClearExpectations(users.user.get());
        // Leaves the page only after the mock has been checked, so each case is judged on its own
        // calls.
        navigation.pop();
    }

    // Refused with a wrong current password: the snack bar says so and the typed values stay.
    ON_CALL(*users.user, changePassword(_, _, _))
        .WillByDefault(ReturnTask(Either<bool>(failure(refusal(QStringLiteral("error.wrong_auth"))))));
    // The failing default has replaced the successful one, and these values pass local validation,
    // so the refusal can only come from the service.
    user->openRecoveryView();
    show("RecoveryPasswordView");
    type(QStringLiteral("oldPassword"), QStringLiteral("wrong"));
    type(QStringLiteral("newPassword"), p8);
    type(QStringLiteral("confirmNewPassword"), p8);
    host.screenshot(QStringLiteral("recovery_password_view"));
    // Submits by keyboard, whereas the loop above used the mouse, so both ways of sending the form
    // are covered.
    ASSERT_TRUE(host.tabTo(QStringLiteral("recoveryPasswordApply")));
    host.key(Qt::Key_Return);
    EXPECT_EQ(navigation.snackBarMessage(), l10n().errorOldpassword());
    EXPECT_EQ(host.item(QStringLiteral("oldPassword"))->property("text").toString(), QStringLiteral("wrong"));
    EXPECT_EQ(host.item(QStringLiteral("newPassword"))->property("text").toString(), p8);

    // Back and in again: three empty fields.
    navigation.pop();
    // The values kept after the refusal must not survive leaving the page; a new visit starts with
    // empty fields.
    user->openRecoveryView();
    show("RecoveryPasswordView");
    for (const char* field : {"oldPassword", "newPassword", "confirmNewPassword"}) {
        EXPECT_EQ(host.item(QString::fromLatin1(field))->property("text").toString(), QString()) << field;
    }
}

TEST_F(SettingsPagesViewTest, PagesShowTheTablesTextsInEveryLanguage)
{
    using Text = QString (AppLocalizations::*)() const;
    struct Shown {
        const char* page;
        const char* item;
        const char* property;
        // A pointer to the getter rather than its text, so the expected string is fetched after
        // each language has been loaded.
        Text text;
    };
    // Entries of one page must stay next to each other, because the loop loads a page only when
    // the name differs from the previous entry.
    const Shown shown[] = {
        {"ContactsScreen", "contactCompany", "label", &AppLocalizations::contactCompanyData},
        {"ContactsScreen", "contactWebsite", "label", &AppLocalizations::contactWebsite},
        {"ContactsScreen", "contactTelegramBot", "label", &AppLocalizations::contactTelegramBot},
        {"ContactsScreen", "contactSupport", "label", &AppLocalizations::contactTechnicalSupport},
        {"ContactsScreen", "contactEmail", "label", &AppLocalizations::contactSendEmail},
        {"AccountView", "accountLoginTitle", "text", &AppLocalizations::yourLoginTitle},
        {"AccountView", "accountChangePassword", "title", &AppLocalizations::changePassword},
        {"AccountView", "accountDelete", "title", &AppLocalizations::deleteAccountTitle},
        {"RecoveryPasswordView", "oldPassword", "hintText", &AppLocalizations::currentPass},
        {"RecoveryPasswordView", "newPassword", "hintText", &AppLocalizations::newPass},
        {"RecoveryPasswordView", "confirmNewPassword", "hintText", &AppLocalizations::confirmNewPass},
        {"RecoveryPasswordView", "recoveryPasswordApply", "title", &AppLocalizations::apply},
        {"AboutUsView", "aboutRights", "text", &AppLocalizations::allRightsReserved},
    };
    for (const char* code : {"ru", "en", "fr", "de", "es", "tr"}) {
        SCOPED_TRACE(code);
        LocalizationScope::instance().load(QLocale(QString::fromLatin1(code)));
        // Reset for each language, so the first page is loaded again even though the previous
        // round ended on another one.
        QString last;
        for (const Shown& s : shown) {
            if (last != QLatin1String(s.page)) {
                show(s.page);
                last = QString::fromLatin1(s.page);
                host.screenshot(last + QLatin1Char('_') + QLatin1String(code));
            }
            QQuickItem* found = host.item(QString::fromLatin1(s.item));
            ASSERT_NE(found, nullptr) << s.item;
            // Calls the getter through its pointer on the tables now in use, so page and
            // expectation come from the same language.
            EXPECT_EQ(found->property(s.property).toString(), (l10n().*s.text)()) << s.item;
        }
        show("SettingsView");
        host.screenshot(QStringLiteral("SettingsView_") + QLatin1String(code));
        QStringList titles;
        // Compares the whole list, so a missing, extra or reordered row fails as well as a wrong
        // translation.
        for (QQuickItem* row : host.root()->findChildren<QQuickItem*>(QStringLiteral("settingsRowTitle"))) {
            titles << row->property("text").toString();
        }
        EXPECT_EQ(titles, (QStringList{l10n().language(), l10n().killSwitch(), l10n().autoconnect(),
                                       l10n().recommended(), l10n().lastSelected()}));
        show("LanguageChangeView");
        host.screenshot(QStringLiteral("LanguageChangeView_") + QLatin1String(code));
        show("AboutUsView");
        // Only the label is compared, since the version after it is process state that this test
        // does not set.
        EXPECT_TRUE(text(QStringLiteral("aboutVersion")).startsWith(l10n().version() + QLatin1Char(' ')));
        EXPECT_TRUE(text(QStringLiteral("aboutCompanyNumber")).startsWith(l10n().numberCompanySubtitle() + QStringLiteral(": ")));
    }
}

}  // namespace
}  // namespace tavix::testing
