/*
 * Runs TavixVPNState against a real engine whose channels are answered by the tests, with fakes
 * for the locale, config, VPN and frame clock. A fixture builds the state and records the window
 * calls it causes. Tests push events in through the channels or call the state directly, let
 * queued work settle, then check the recorded calls, the fakes' counters or the loaded QML. The
 * default QLocale is shared by the whole process, so tests that load the language put it back at
 * the end.
 */
#include "tavix_app/app/logic/tavix_vpn_state.h"

#include "tavix_app/l10n/app_localizations_ru.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/resources/ui_themes.h"
#include "tavix_app/router.h"
#include "tavix_app/router_desktop.h"

#include "shared/testing/support/async_test.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/tray_store.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_vpn_control.h"
#include "tavix_app/testing/page_test_support.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::settleEvents;

namespace {

// Holds everything a state depends on, so it has to outlive the state made from it. The tests
// declare the fixture first and the state after it, which makes the state go first at scope end.
struct RootFixture {
    explicit RootFixture(bool trayAvailable)
    {
        // Only isAvailable gets the flag; other tray methods are answered with an empty list.
        engine.channel(QStringLiteral("system_tray")).setMethodCallHandler([trayAvailable](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            co_return call.method == u"isAvailable" ? QVariant(trayAvailable) : QVariant(QVariantList{});
        });
        engine.channel(QStringLiteral("window_manager")).setMethodCallHandler([this](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            // Each window method is logged by name before it is answered with false, so a test can
            // tell both that a call was made and that it was not.
            windowCalls << call.method;
            co_return QVariant(false);
        });
    }

    tavix::testing::FakeLocaleBackend backend{QStringLiteral("RU")};
    // Config and locale are both taken from backend, so backend must stay declared above them:
    // members are initialised in declaration order.
    std::shared_ptr<tavix::testing::FakeAppConfigSource> config = backend.config;
    std::shared_ptr<LocaleService> locale = backend.makeService();
    std::shared_ptr<tavix::testing::FakeVpnControl> vpn = std::make_shared<tavix::testing::FakeVpnControl>();
    veltra::Engine engine{veltra::EngineProject{}};
    tavix::testing::FakeFrameScheduler frames;
    QStringList windowCalls;

    // The tray store and the state get the same vpn, locale and channel names, so an event sent on
    // a channel reaches the objects under test and their calls come back to the handlers set in
    // the constructor. Router may be left null when no page is shown.
    std::unique_ptr<TavixVPNState> makeState(std::vector<ScopedProvider> providers = {}, QObject* router = nullptr)
    {
        auto tray = std::make_shared<TrayStore>(vpn, locale, engine.channel(QStringLiteral("system_tray")),
                                                engine.channel(QStringLiteral("window_manager")), frames, nullptr);
        TavixVPNState::Dependencies deps{tray, std::make_shared<LocaleStore>(locale), vpn, config, nullptr, nullptr, nullptr,
                                         engine.channel(QStringLiteral("window_manager")),
                                         engine.channel(QStringLiteral("system_tray")), &engine, router, nullptr,
                                         std::move(providers)};
        return std::make_unique<TavixVPNState>(std::move(deps));
    }
};

TEST(TavixVPNState, MinimiseHidesOnlyWhereATrayIconIsShown)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available ? "tray" : "no tray");
        RootFixture f(available);
        auto state = f.makeState();
        settleEvents();
        // Drops the calls made during start-up, so that a hide found below can only follow the
        // minimize event.
        f.windowCalls.clear();
        f.engine.channel(QStringLiteral("window_manager")).sendEvent(QStringLiteral("minimize"));
        settleEvents();
        // Checks both directions: with a tray, hide must be among the calls; without one, it must
        // be absent.
        EXPECT_EQ(f.windowCalls.contains(QStringLiteral("hide")), available);
    }
}

TEST(TavixVPNState, ShellWaitsForTheLanguageAndResumeRefreshes)
{
    RootFixture f(true);
    auto state = f.makeState();
    EXPECT_TRUE(state->isLoadingLocale());
    // The state is built before the locale is initialised, so the loading phase can be seen first.
    // The backend's RU then gives the name ru and a Russian default QLocale.
    await(f.locale->init());
    EXPECT_FALSE(state->isLoadingLocale());
    EXPECT_EQ(state->localeName(), QStringLiteral("ru"));
    EXPECT_EQ(QLocale().language(), QLocale::Russian);

    state->didChangeAppLifecycleState(veltra::AppLifecycleState::hidden);
    state->didChangeAppLifecycleState(veltra::AppLifecycleState::resumed);
    settleEvents();
    // The counts are exact: going hidden and coming back must add up to one refresh of each, not
    // two.
    EXPECT_EQ(f.config->refreshOnResumeCalls, 1);
    EXPECT_EQ(f.vpn->refreshCalls, 1);
    QLocale::setDefault(QLocale::c());
}

// The root's values reach the screens; what the root made ends with it, what the locator holds
// lives on.
TEST(TavixVPNState, ProvidedValuesOwnedOnesEndWithTheState)
{
    RootFixture f(true);
    QObject kept;
    QPointer<QObject> made;
    // The last field of each provider marks ownership: false for kept, which lives on the stack
    // and must not be deleted by the state, true for made, which the state has to delete.
    auto state = f.makeState({{QStringLiteral("kept"), [&kept](RouteScope&) { return &kept; }, {}, false},
                              {QStringLiteral("made"),
                               [&made](RouteScope&) {
                                   made = new QObject;
                                   return made.data();
                               },
                               {},
                               true}});
    EXPECT_EQ(state->providers()->provided().keys(), (QStringList{QStringLiteral("kept"), QStringLiteral("made")}));
    EXPECT_EQ(state->providers()->value(QStringLiteral("kept")), &kept);
    // A QPointer is also null before anything is assigned, so without this check the last
    // expectation would pass even if the factory had never run.
    ASSERT_FALSE(made.isNull());
    state.reset();
    EXPECT_TRUE(made.isNull());
}

// The root view itself: empty until the language is known, then the shell; while a quit runs the
// overlay covers every page in the window's language, and goes when the quit is given up.
TEST(TavixVPNState, RootViewWaitsForTheLanguageAndCoversThePagesWhileQuitting)
{
    AppPlatformConfig::initForTesting(AppFormFactor::desktop);
    RootFixture f(true);
    // Starts connected so that closing the window has a disconnect to wait for.
    f.vpn->setStatus(VPNStatus::connected);
    Router router(desktopRouteTable({}));
    router.go(QStringLiteral("/splash"));
    auto state = f.makeState({}, &router);
    QQmlEngine qml;
    registerQmlModule(qml);
    // The QML reaches the state through this name by a plain pointer, which does not keep the
    // state alive.
    qml.rootContext()->setContextProperty(QStringLiteral("tavixRootState"), state.get());
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/Tavix/TavixVPN.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(890, 666);
    root->setSize(QSizeF(890, 666));
    // This sets only the visual parent; the unique_ptr still owns the item.
    root->setParentItem(window.contentItem());
    window.show();
    settleEvents();
    auto* shell = root->findChild<QQuickItem*>(QStringLiteral("applicationShell"));
    auto* overlay = root->findChild<QQuickItem*>(QStringLiteral("quittingOverlay"));
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(shell->property("active").toBool());

    await(f.locale->init());
    settleEvents();
    EXPECT_TRUE(shell->property("active").toBool());
    EXPECT_FALSE(overlay->isVisible());

    // Closing while connected: the disconnect is still running.
    f.vpn->disconnectGate = Completion<>();
    // The gate holds the disconnect open, and the empty callback leaves the status at connected
    // once it finishes, which is the case where the quit is given up.
    f.vpn->onDisconnect = [] {};  // ends still connected
    f.engine.channel(QStringLiteral("window_manager")).sendEvent(QStringLiteral("close"));
    settleEvents();
    // The tray store runs on the fake scheduler, so the test steps the frame by hand, with events
    // settled before and after it.
    f.frames.frame();
    settleEvents();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->isEnabled());
    auto* text = root->findChild<QQuickItem*>(QStringLiteral("quittingText"));
    EXPECT_EQ(text->property("text").toString(), AppLocalizationsRu().quittingApp());
    // The backdrop, the turning logo and the text in their theme values.
    UIThemes theme(Brightness::dark);
    QColor backdrop = theme.darkBlue();
    // QColor equality includes alpha, so the right colour at another opacity would fail.
    backdrop.setAlphaF(0.8f);
    EXPECT_EQ(root->findChild<QQuickItem*>(QStringLiteral("quittingBackdrop"))->property("color").value<QColor>(),
              backdrop);
    auto* logo = root->findChild<QQuickItem*>(QStringLiteral("quittingLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSizeF(72, 72));
    auto* picture = logo->findChild<QQuickItem*>(QStringLiteral("loading_logo_image"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSizeF(72, 72));
    const auto turning = picture->findChildren<QObject*>();
    // The animation is found by its running property; children without one yield an invalid
    // QVariant, which reads as false.
    EXPECT_TRUE(std::any_of(turning.begin(), turning.end(), [](QObject* o) { return o->property("running").toBool(); }));
    const QFont font = text->property("font").value<QFont>();
    // QFontInfo reports the font really in use, so this fails if Qt substituted another family.
    EXPECT_EQ(QFontInfo(font).family(), UIThemes::fontFamily);
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_EQ(font.weight(), QFont::Bold);
    tavix::testing::saveScreenshot(window, QStringLiteral("quitting_overlay"));

    // Releases the held disconnect. As the VPN is still connected, the overlay must go and the
    // window must not be destroyed; the call log was never cleared, so that covers the whole test.
    f.vpn->disconnectGate.complete();
    settleEvents();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(f.windowCalls.contains(QStringLiteral("destroy")));
    // The view goes before the state because its bindings read the state through the context
    // property.
    root.reset();
    state.reset();
    QLocale::setDefault(QLocale::c());
}

}  // namespace
