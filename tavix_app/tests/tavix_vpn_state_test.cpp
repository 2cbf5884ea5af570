#include "tavix_app/app/logic/tavix_vpn_state.h"

#include "shared/testing/support/async_test.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/tray_store.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_vpn_control.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::settleEvents;

namespace {

struct RootFixture {
    explicit RootFixture(bool trayAvailable)
    {
        engine.channel(QStringLiteral("system_tray")).setMethodCallHandler([trayAvailable](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            co_return call.method == u"isAvailable" ? QVariant(trayAvailable) : QVariant(QVariantList{});
        });
        engine.channel(QStringLiteral("window_manager")).setMethodCallHandler([this](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            windowCalls << call.method;
            co_return QVariant(false);
        });
    }

    tavix::testing::FakeLocaleBackend backend{QStringLiteral("RU")};
    std::shared_ptr<tavix::testing::FakeAppConfigSource> config = backend.config;
    std::shared_ptr<LocaleService> locale = backend.makeService();
    std::shared_ptr<tavix::testing::FakeVpnControl> vpn = std::make_shared<tavix::testing::FakeVpnControl>();
    veltra::Engine engine{veltra::EngineProject{}};
    tavix::testing::FakeFrameScheduler frames;
    QStringList windowCalls;

    std::unique_ptr<TavixVPNState> makeState(std::vector<ScopedProvider> providers = {})
    {
        auto tray = std::make_shared<TrayStore>(vpn, locale, engine.channel(QStringLiteral("system_tray")),
                                                engine.channel(QStringLiteral("window_manager")), frames, nullptr);
        TavixVPNState::Dependencies deps{tray, std::make_shared<LocaleStore>(locale), vpn, config, nullptr, nullptr, nullptr,
                                         engine.channel(QStringLiteral("window_manager")),
                                         engine.channel(QStringLiteral("system_tray")), &engine, nullptr, nullptr,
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
        f.windowCalls.clear();
        f.engine.channel(QStringLiteral("window_manager")).sendEvent(QStringLiteral("minimize"));
        settleEvents();
        EXPECT_EQ(f.windowCalls.contains(QStringLiteral("hide")), available);
    }
}

TEST(TavixVPNState, ShellWaitsForTheLanguageAndResumeRefreshes)
{
    RootFixture f(true);
    auto state = f.makeState();
    EXPECT_TRUE(state->isLoadingLocale());
    await(f.locale->init());
    EXPECT_FALSE(state->isLoadingLocale());
    EXPECT_EQ(state->localeName(), QStringLiteral("ru"));
    EXPECT_EQ(QLocale().language(), QLocale::Russian);

    state->didChangeAppLifecycleState(veltra::AppLifecycleState::hidden);
    state->didChangeAppLifecycleState(veltra::AppLifecycleState::resumed);
    settleEvents();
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
    ASSERT_FALSE(made.isNull());
    state.reset();
    EXPECT_TRUE(made.isNull());
}

}  // namespace
