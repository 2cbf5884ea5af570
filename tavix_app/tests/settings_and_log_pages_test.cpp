/*
 * Shows the settings, personal and log pages in a page host and checks what a user would meet: the
 * order of the visible rows, their texts and the effect of a click. The menus come from a
 * MainStore over a service harness, and its navigation is bound to a Router, so a click can be
 * followed to the location it opens. The log buffer and the localization are process-wide, so
 * TearDown() resets them for the next test.
 */
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/router.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/qml_page_host.h"

#include "shared/log/log_buffer.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tavix {
namespace {

using S = SettingsMenuItems::Value;

// The menu and log pages offscreen, over a main store whose menus are those of a running client.
class SettingsAndLogPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QLocale::English));
        LogBuffer::instance().clear();
        navigation.setRouter(&router);
        store.updateSettingsMenuParameters();
        store.addSettingsMenuParameterToEnd();
        store.updatePersonalMenuParameters(S::mySubscriptions);
        store.updatePersonalMenuParameters(S::balance);
    }

    void TearDown() override
    {
        // The page goes first, so that it does not react to the buffer being emptied and the texts
        // being reset.
        host.clear();
        LogBuffer::instance().clear();
        LocalizationScope::instance().reset();
    }

    // The name becomes a one-line QML document such as "SettingsScreen {}", created with the given
    // properties at 400 by 700.
    void open(const QString& component, const QVariantMap& properties)
    {
        ASSERT_NE(host.show(component.toUtf8() + " {}", properties, {400, 700}), nullptr);
    }

    void settle() { host.settle(); }

    // The menu rows in their order on screen.
    QList<int> shownRows() const
    {
        // Looks up a row for each value from vip to exit by its item name and skips those that are
        // absent or hidden. A new menu entry has to lie within that range to be seen here. Sorting
        // the pairs by scene y gives the order on screen, whatever the order of the enum.
        QList<std::pair<qreal, int>> rows;
        for (int item = S::vip; item <= S::exit; ++item) {
            if (QQuickItem* row = host.item(QStringLiteral("menuItem_%1").arg(item)); row && row->isVisible()) {
                rows.append({row->mapToScene(QPointF()).y(), item});
            }
        }
        std::sort(rows.begin(), rows.end());
        QList<int> items;
        for (const auto& row : rows) {
            items << row.second;
        }
        return items;
    }

    void screenshot(const QString& name) { host.screenshot(name); }

    QQuickItem* item(const QString& name) const { return host.item(name); }

    // Declaration order is construction order: the harness takes the timers, and the store takes
    // the harness's service and the navigation. The host comes last, so its page is destroyed
    // before the store it points to.
    tavix::testing::FakeTimerService timers;
    tavix::testing::MainServiceHarness harness{timers};
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, nullptr};
    MainStore store{MainStore::Collaborators{&harness.service, nullptr, {}, nullptr, nullptr, &navigation}};
    tavix::testing::QmlPageHost host;
};

TEST_F(SettingsAndLogPagesTest, SettingsPageListsItsMenuAndATapOpensTheEntry)
{
    open(QStringLiteral("SettingsScreen"),
         {{"parameters", QVariantMap{{"personal", false}}}, {"mainStore", QVariant::fromValue<QObject*>(&store)}});
    // Without the developer switch no log entries; the built-in plans address keeps moreActions.
    EXPECT_EQ(shownRows(), (QList<int>{S::vip, S::settings, S::faq, S::contacts, S::support, S::about, S::moreActions}));
    EXPECT_THAT(host.foreignFontTexts(), ::testing::IsEmpty());
    screenshot(QStringLiteral("settings_menu"));

    QQuickItem* faq = item(QStringLiteral("menuItem_%1").arg(S::faq));
    ASSERT_NE(faq, nullptr);
    // The click goes to the window at a point 40 by 20 inside the row, so it passes through the
    // scene's normal hit testing and would miss a row that is covered.
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, faq->mapToScene(QPointF(40, 20)).toPoint());
    settle();
    // One click must show in three places: the router's location, the store's open entry and the
    // row's own highlight.
    EXPECT_EQ(router.location(), QStringLiteral("/faq"));
    EXPECT_EQ(store.settingsOpenMenu(), S::faq);
    EXPECT_TRUE(faq->property("selected").toBool());

    // Another interface language renames the rows shown.
    LocalizationScope::instance().load(QLocale(QLocale::Russian));
    settle();
    EXPECT_EQ(faq->property("name").toString(), AppLocalizations::of()->faq());
    // Without this, the comparison above could also hold if the language had never changed.
    EXPECT_NE(AppLocalizations::of()->faq(), QStringLiteral("FAQ"));
}

TEST_F(SettingsAndLogPagesTest, PersonalPageShowsTheAdditionalTextsUnfiltered)
{
    open(QStringLiteral("SettingsScreen"),
         {{"parameters", QVariantMap{{"personal", true}}},
          {"mainStore", QVariant::fromValue<QObject*>(&store)},
          {"menuInfo", QStringLiteral("until 01.02")}});
    EXPECT_EQ(shownRows(), (QList<int>{S::balance, S::mySubscriptions, S::refferals, S::devices, S::connectionHistory,
                                       S::account, S::exit}));
    EXPECT_EQ(item(QStringLiteral("menuItem_%1").arg(S::refferals))->property("additionalText").toString(), "10%");
    // This text is the menuInfo given to the page, which must end up on the subscriptions row.
    EXPECT_EQ(item(QStringLiteral("menuItem_%1").arg(S::mySubscriptions))->property("additionalText").toString(),
              "until 01.02");
    screenshot(QStringLiteral("personal_menu"));
}

TEST_F(SettingsAndLogPagesTest, LogPagesShowTheirEntriesOrTheirEmptyText)
{
    struct Case {
        const char* component;
        const char* model;
        QString emptyText;
        QString shot;
    };
    const QList<Case> cases{
        {"AppLogsView", "appLogsModel", QStringLiteral("Нет логов"), QStringLiteral("app_logs")},
        {"V2RayLogsView", "v2rayLogsModel", QStringLiteral("Нет логов Sing-box. Подключитесь к VPN."),
         QStringLiteral("v2ray_logs")},
    };
    for (const Case& c : cases) {
        // Emptied before the page opens, since the round before has filled the buffer and the
        // empty text is to be seen first.
        LogBuffer::instance().clear();
        open(QString::fromLatin1(c.component), {});
        QQuickItem* empty = item(QStringLiteral("logEmptyText"));
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible()) << c.component;
        EXPECT_EQ(empty->property("text").toString(), c.emptyText);

        LogEntry app{QDateTime::currentDateTime(), LogLevel::error, QStringLiteral("request failed"), {}, {},
                     QStringLiteral("RestApiClient")};
        LogEntry engineLine{QDateTime::currentDateTime(), LogLevel::info, QStringLiteral("outbound ready"), {}, {},
                            QStringLiteral("singbox")};
        // Sixty entries go in, thirty of each kind, taking turns. A count of 30 below therefore
        // shows that a page leaves out the lines meant for the other.
        for (int i = 0; i < 30; ++i) {
            LogBuffer::instance().add(app);
            LogBuffer::instance().add(engineLine);
        }
        // The refresh waits for a frame of the page's window.
        auto* model = host.root()->findChild<QObject*>(QString::fromLatin1(c.model));
        ASSERT_NE(model, nullptr);
        // Polls with the event loop running and goes on as soon as the count is right; the 5000 ms
        // are only the upper limit.
        QTRY_COMPARE_WITH_TIMEOUT(model->property("count").toInt(), 30, 5000);
        // The text item is hidden and not destroyed, so the pointer taken while the log was empty
        // still serves.
        EXPECT_FALSE(empty->isVisible());
        screenshot(c.shot);
    }
}

}  // namespace
}  // namespace tavix
