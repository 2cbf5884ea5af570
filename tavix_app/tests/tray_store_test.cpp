/*
 * Drives a TrayStore against recorded tray and window channels and checks the menu it publishes,
 * the window calls a click causes, and what quitting and destruction leave behind. The channel
 * handlers append method names to lists and keep the latest menu, while the fake VPN control
 * supplies status changes and disconnect outcomes. The store works in coroutines, so a test
 * triggers something, settles the event loop and then reads the recordings. The quit tests also
 * step the fake frame scheduler by hand.
 */
#include "tavix_app/app/logic/tray_store.h"

#include "engine/include/veltra/engine.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_vpn_control.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::ReturnTask;
using tavix::testing::settleEvents;

namespace {

// The tray and window plugins as recorders: every call is kept; the tray numbers menu items.
class TrayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetForTesting();
        // A plain QObject with a dynamic property stands in for the overlay. The property is set
        // before the host is attached, so it is already there when the navigation service first
        // looks.
        overlayHost.setProperty("ready", true);
        navigation.attachOverlayHost(&overlayHost);
        engine.channel(QStringLiteral("system_tray")).setMethodCallHandler([this](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            trayCalls << call.method;
            if (call.method == u"setContextMenu") {
                lastMenu = call.arguments.toList();
                // The reply holds one id per entry, in menu order. The counter runs on across
                // menus: a first menu of five gets 100 to 104 and the next 105 to 109, so an id
                // from an older menu cannot match an entry of a newer one.
                QVariantList ids;
                for (qsizetype i = 0; i < lastMenu.size(); ++i) {
                    ids << nextId++;
                }
                co_return ids;
            }
            co_return QVariant();
        });
        engine.channel(QStringLiteral("window_manager")).setMethodCallHandler([this](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            windowCalls << call.method;
            if (call.method == u"destroy" && failDestroy) {
                // The call is recorded before this throw, and the exception reaches whoever awaits
                // the reply.
                throw veltra::PlatformException(QStringLiteral("gone"), QStringLiteral("window gone"));
            }
            co_return call.method == u"isMinimized" ? QVariant(minimized) : QVariant();
        });
    }
    void TearDown() override { Log::resetForTesting(); }

    // The stored language has to be stubbed before the locale service loads it, and the locale has
    // to be ready before the store builds its first menu. A VPN status set before this call shows
    // up in that first menu.
    void startWith(const QString& stored)
    {
        ON_CALL(*backend.repository, fetchLocalization()).WillByDefault(ReturnTask(stored));
        await(locale->init());
        await(store.init());
    }

    QString firstLabel() const { return lastMenu.value(0).toMap().value(QStringLiteral("label")).toString(); }
    // Menu entries carry a key but no id, so the id is worked out from the position: index 4 with
    // firstId 100 gives 104. Call rememberMenu() first if more than one menu may have been
    // published. An unknown key gives -1.
    int idOf(const QString& key) const
    {
        for (qsizetype i = 0; i < lastMenu.size(); ++i) {
            if (lastMenu[i].toMap().value(QStringLiteral("key")).toString() == key) {
                return firstId + int(i);
            }
        }
        return -1;
    }
    // Plays the platform's side of a click and returns after the store has had its chance to
    // react.
    void click(int id)
    {
        engine.channel(QStringLiteral("system_tray")).sendEvent(QStringLiteral("menuItemClick"), id);
        settleEvents();
    }

    veltra::Engine engine{veltra::EngineProject{}};
    tavix::testing::FakeLocaleBackend backend;
    std::shared_ptr<LocaleService> locale = backend.makeService();
    std::shared_ptr<tavix::testing::FakeVpnControl> vpn = std::make_shared<tavix::testing::FakeVpnControl>();
    tavix::testing::FakeFrameScheduler frames;
    tavix::testing::FakeTimerService timers;
    QObject overlayHost;
    NavigationService navigation{timers, &frames};
    // Declared after the engine, services and schedulers it is built from: members are constructed
    // in declaration order and destroyed in reverse.
    TrayStore store{vpn, locale, engine.channel(QStringLiteral("system_tray")),
                    engine.channel(QStringLiteral("window_manager")), frames, &navigation};
    QStringList trayCalls;
    QStringList windowCalls;
    QVariantList lastMenu;
    int nextId = 100;
    int firstId = 100;
    bool minimized = false;
    bool failDestroy = false;

    // The latest menu took the last ids handed out, so its first id is the counter less its size:
    // after two menus of five, 110 - 5 = 105.
    void rememberMenu() { firstId = nextId - int(lastMenu.size()); }
};

TEST_F(TrayFixture, ConnectedLineFollowsTheTrayTableForEachLanguage)
{
    // German and French expect the English line, so of these four languages just Russian has a
    // wording of its own in the tray.
    const std::vector<std::pair<QString, QString>> cases{
        {"RU", "VPN: Подключено"}, {"EN", "VPN: Connected"}, {"DE", "VPN: Connected"}, {"fr", "VPN: Connected"}};
    vpn->setStatus(VPNStatus::connected);
    startWith(QStringLiteral("EN"));
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code.toStdString());
        await(locale->changeLocalization(LocaleService::languageForCode(code).value()));
        settleEvents();
        EXPECT_EQ(firstLabel(), expected);
    }
    EXPECT_EQ(trayCalls.first(), QStringLiteral("setIcon"));
    EXPECT_EQ(lastMenu.size(), 5);
    EXPECT_EQ(lastMenu[4].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Quit"));
}

TEST_F(TrayFixture, StatusChangesApplyInCallOrder)
{
    startWith(QStringLiteral("EN"));
    EXPECT_EQ(firstLabel(), QStringLiteral("VPN: Not connected"));
    // No settling between the three changes, so their updates pile up. If a later one overtook an
    // earlier one, the label would end on a stale status.
    vpn->setStatus(VPNStatus::connecting);
    vpn->setStatus(VPNStatus::connected);
    vpn->setStatus(VPNStatus::error);
    settleEvents();
    EXPECT_EQ(firstLabel(), QStringLiteral("VPN: Error"));
}

TEST_F(TrayFixture, ClicksAreLookedUpInTheLastMenu)
{
    startWith(QStringLiteral("EN"));
    rememberMenu();
    // A minimized window has to be restored before it is shown and focused, which is the longer
    // path through the click handler.
    minimized = true;
    windowCalls.clear();
    // Ids count up from 100, so this one was not handed out and the click must be ignored.
    click(9999);
    EXPECT_TRUE(windowCalls.isEmpty());
    click(idOf(QStringLiteral("show")));
    EXPECT_EQ(windowCalls, (QStringList{"isMinimized", "restore", "show", "focus"}));
}

TEST_F(TrayFixture, QuitTwiceRunsOneQuitAndDestroysOnlyWhenDisconnected)
{
    vpn->setStatus(VPNStatus::connected);
    startWith(QStringLiteral("EN"));
    rememberMenu();
    // An open gate keeps the disconnect pending, so the second click arrives while the first quit
    // is still under way.
    vpn->disconnectGate = Completion<>();
    click(idOf(QStringLiteral("quit")));
    click(idOf(QStringLiteral("quit")));
    EXPECT_TRUE(store.quitting());
    // With a frame delivered, the gate alone holds back the destroy call.
    frames.frame();
    settleEvents();
    EXPECT_FALSE(windowCalls.contains(QStringLiteral("destroy")));  // still disconnecting
    vpn->disconnectGate.complete();
    settleEvents();
    EXPECT_EQ(vpn->disconnectCalls, 1);
    EXPECT_TRUE(windowCalls.contains(QStringLiteral("destroy")));
}

TEST_F(TrayFixture, AQuitThatDoesNotEndDisconnectedOrFailsKeepsTheWindow)
{
    struct Case {
        const char* name;
        std::function<void()> disconnect;
        bool failDestroy;
        QString snackBar;
    };
    const QString failed = TrayStore::trayTexts(QStringLiteral("EN")).vpnDisconnectFailed();
    // In the first case the disconnect returns normally but the status is still connected: the
    // quit is dropped without a message. A throwing disconnect and a failing destroy both show the
    // same snack bar.
    const std::vector<Case> cases{
        {"stays connected", [this] { vpn->setStatus(VPNStatus::connected); }, false, {}},
        {"disconnect throws", [] { throw std::runtime_error("daemon gone"); }, false, failed},
        {"destroy fails", {}, true, failed},
    };
    startWith(QStringLiteral("EN"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vpn->setStatus(VPNStatus::connected);
        vpn->onDisconnect = c.disconnect;
        failDestroy = c.failDestroy;
        // One store and one navigation service serve all the cases, so a message left by the
        // previous case would spoil the next check.
        navigation.hideSnackBar();
        windowCalls.clear();
        // The task is kept and not awaited at once, so that a frame can be delivered while the
        // quit is in flight.
        auto quit = store.quitApp();
        settleEvents();
        frames.frame();
        await(std::move(quit));
        EXPECT_FALSE(store.quitting());
        EXPECT_EQ(navigation.snackBarMessage(), c.snackBar);
        // In the destroy case the call is made and recorded before it fails, so its absence cannot
        // be asked for.
        if (!c.failDestroy) {
            EXPECT_FALSE(windowCalls.contains(QStringLiteral("destroy")));
        }
    }
}

// An update waiting on the tray when the store goes finishes quietly, and the one queued behind
// it never starts: it would run on the store that is gone.
TEST_F(TrayFixture, AnUpdateQueuedWhenTheStoreGoesNeverStarts)
{
    Completion<QVariant> iconSet;
    // Off during init(), which would otherwise hang on the icon call.
    bool holdIcon = false;
    QStringList slowCalls;
    engine.channel(QStringLiteral("slow_tray")).setMethodCallHandler([&](veltra::MethodCall call) -> QCoro::Task<QVariant> {
        slowCalls << call.method;
        if (holdIcon && call.method == u"setIcon") {
            co_await iconSet;
        }
        co_return QVariant();
    });
    auto gone = std::make_unique<TrayStore>(vpn, locale, engine.channel(QStringLiteral("slow_tray")),
                                            engine.channel(QStringLiteral("window_manager")), frames, &navigation);
    ON_CALL(*backend.repository, fetchLocalization()).WillByDefault(ReturnTask(QStringLiteral("EN")));
    await(locale->init());
    await(gone->init());
    holdIcon = true;
    // This update stops inside setIcon; the one for the connected status then waits behind it.
    vpn->setStatus(VPNStatus::connecting);
    settleEvents();
    vpn->setStatus(VPNStatus::connected);
    settleEvents();
    // What is recorded from here on was called after the store had gone.
    slowCalls.clear();
    gone.reset();
    iconSet.complete(QVariant());
    settleEvents();
    EXPECT_TRUE(slowCalls.isEmpty());
}

}  // namespace
