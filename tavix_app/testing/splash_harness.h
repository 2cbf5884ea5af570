#pragma once

#include "shared/async/spawn.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/splash_page/splash_store.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_host_lookup.h"
#include "tavix_app/testing/fake_splash_services.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace tavix::testing {

// The start-up sequence over the real route table and navigation facade, with faked services,
// network and clock. The route builder of "/splash" and the language reaction both start it.
class SplashHarness {
public:
    SplashHarness()
    {
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        QObject::connect(&navigation, &NavigationService::dialogOpened, [this](QObject* dialog) {
            dialogs.push_back(qobject_cast<DialogSession*>(dialog));
        });
        services->onSoftUpdate = [this]() { softUpdateLocations.push_back(router->location()); };
    }

    // Builds the store (the eager singleton) and opens the application at "/". The update check
    // answers once both start-up calls came, as the remote configuration takes its time.
    void launch()
    {
        Completion<> versionGate;
        services->versionGate = versionGate;
        store = std::make_unique<SplashStore>(SplashStore::Dependencies{
            services, &navigation, &timers, &frames, connectivity, lookup, QStringLiteral("localhost")});
        // Built after the store, as at start-up: it opens "/" and so builds "/splash".
        router = std::make_unique<Router>(
            desktopRouteTable(DesktopRouteHooks{[this]() { tavix::spawn(store->loadData(), QStringLiteral("test")); }, nullptr, {}}));
        navigation.setRouter(router.get());
        services->setLocaleLoading(false);
        versionGate.complete();
    }

    // Moves the clock in steps of a second, drawing a frame after each.
    void run(std::chrono::seconds total)
    {
        for (auto passed = std::chrono::seconds(0); passed < total; passed += std::chrono::seconds(1)) {
            frames.frame();
            timers.advance(std::chrono::seconds(1));
        }
        frames.frame();
    }

    QString location() const { return router->location(); }

    FakeTimerService timers;
    FakeFrameScheduler frames;
    NavigationService navigation{timers, &frames};
    QObject host;
    std::shared_ptr<FakeSplashServices> services = std::make_shared<FakeSplashServices>();
    std::shared_ptr<FakeConnectivityChecker> connectivity =
        std::make_shared<FakeConnectivityChecker>();
    std::shared_ptr<FakeHostLookup> lookup = std::make_shared<FakeHostLookup>();
    std::unique_ptr<SplashStore> store;
    std::unique_ptr<Router> router;
    QList<DialogSession*> dialogs;
    QStringList softUpdateLocations;
};

}  // namespace tavix::testing
