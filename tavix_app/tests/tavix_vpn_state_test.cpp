#include "tavix_app/app/logic/tavix_vpn_state.h"

#include "domain/src/use_cases/main/fetch_localization_use_case.h"
#include "domain/src/use_cases/main/update_localization_use_case.h"
#include "domain/testing/mock_main_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/tray_store.h"
#include "tavix_app/testing/fake_app_config_source.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_vpn_control.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::ReturnTask;
using tavix::testing::ReturnVoidTask;
using ::testing::_;
using ::testing::NiceMock;

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
}

struct RootFixture {
    explicit RootFixture(bool trayAvailable)
    {
        ON_CALL(*repository, fetchLocalization()).WillByDefault(ReturnTask(QString("RU")));
        ON_CALL(*repository, updateLocalization(_)).WillByDefault(ReturnVoidTask());
        engine.channel(QStringLiteral("system_tray")).setMethodCallHandler([trayAvailable](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            co_return call.method == u"isAvailable" ? QVariant(trayAvailable) : QVariant(QVariantList{});
        });
        engine.channel(QStringLiteral("window_manager")).setMethodCallHandler([this](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            windowCalls << call.method;
            co_return QVariant(false);
        });
    }

    std::shared_ptr<NiceMock<tavix::testing::MockMainRepository>> repository =
        std::make_shared<NiceMock<tavix::testing::MockMainRepository>>();
    std::shared_ptr<tavix::testing::FakeAppConfigSource> config = std::make_shared<tavix::testing::FakeAppConfigSource>();
    std::shared_ptr<LocaleService> locale = std::make_shared<LocaleService>(
        std::make_shared<FetchLocalizationUseCase>(repository), std::make_shared<UpdateLocalizationUseCase>(repository),
        config, QLocale(QLocale::English));
    std::shared_ptr<tavix::testing::FakeVpnControl> vpn = std::make_shared<tavix::testing::FakeVpnControl>();
    veltra::Engine engine{veltra::EngineProject{}};
    tavix::testing::FakeFrameScheduler frames;
    QStringList windowCalls;

    std::unique_ptr<TavixVPNState> makeState()
    {
        auto tray = std::make_shared<TrayStore>(vpn, locale, engine.channel(QStringLiteral("system_tray")),
                                                engine.channel(QStringLiteral("window_manager")), frames, nullptr);
        TavixVPNState::Dependencies deps{tray, std::make_shared<LocaleStore>(locale), vpn, config, nullptr, nullptr, nullptr,
                                         engine.channel(QStringLiteral("window_manager")),
                                         engine.channel(QStringLiteral("system_tray")), &engine, nullptr};
        return std::make_unique<TavixVPNState>(std::move(deps));
    }
};

TEST(TavixVPNState, MinimiseHidesOnlyWhereATrayIconIsShown)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available ? "tray" : "no tray");
        RootFixture f(available);
        auto state = f.makeState();
        settle();
        f.windowCalls.clear();
        f.engine.channel(QStringLiteral("window_manager")).sendEvent(QStringLiteral("minimize"));
        settle();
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
    settle();
    EXPECT_EQ(f.config->refreshOnResumeCalls, 1);
    EXPECT_EQ(f.vpn->refreshCalls, 1);
    QLocale::setDefault(QLocale::c());
}

}  // namespace
