#include "tavix_app/bootstrap.h"

#include "data/src/di/service_module.h"
#include "data/src/repositories/source/preference/box_store.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "engine/include/veltra/engine.h"
#include "shared/async/guarded_call.h"
#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/config/service_locator.h"
#include "shared/log/log.h"
#include "tavix/build_settings.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/catalog/catalog_store.h"
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"
#include "tavix_app/app/client_logs/client_log_service.h"
#include "tavix_app/app/endpoints/endpoint_service.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/backend_asset_service.h"
#include "tavix_app/app/logic/backend_asset_store.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/app/logic/channel_connectivity_checker.h"
#include "tavix_app/app/logic/crash_reporter.h"
#include "tavix_app/app/logic/engine_frame_scheduler.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/network_crash_report_sender.h"
#include "tavix_app/app/logic/sentry_crash_reporter.h"
#include "tavix_app/app/logic/tavix_vpn_state.h"
#include "tavix_app/app/logic/tray_store.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "tavix_app/app/logic/vpn/vpn_service.h"
#include "tavix_app/app_initializer.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/production_startup_steps.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/qml_type_urls.h"
#include "tavix_app/resources/app_fonts.h"
#include "tavix_app/router.h"
#include "tavix_app/router_desktop.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QFuture>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <stdexcept>

namespace tavix {

namespace {

// The application's own start-up milestones (the start-up benchmark reads them).
Q_LOGGING_CATEGORY(lcApp, "tavix.app", QtInfoMsg)

const QString logName = QStringLiteral("App");
const QString rootViewUrl = QStringLiteral("qrc:/Tavix/TavixVPN.qml");
const QString failureViewUrl = QStringLiteral("qrc:/Tavix/StartupFailurePage.qml");
const QString firstPageType = QStringLiteral("SplashPage");  // "/" leads to "/splash"
constexpr int backgroundThreads = 2;
const QString windowChannel = QStringLiteral("window_manager");

// What the application keeps for the life of the engine. It ends with the engine: the root
// view's state first, then every registered object, newest first, while Qt and gRPC still run.
class AppSession final : public QObject {
public:
    explicit AppSession(veltra::Engine& engine) : QObject(&engine), frames(engine) {}
    ~AppSession() override
    {
        // The start-up may still wait on a step (the configuration load, at the least): it ends
        // here and goes on no further, so its steps can go.
        initializer.reset();
        steps.reset();
        // Sleeps and timed waits (child processes included) end now, while every object they
        // belong to is still there: the waiting work unwinds and nothing is left suspended.
        if (serviceLocator().isRegistered<TimerService>()) {
            serviceLocator().get<TimerService>()->endWaits();
        }
        // Preference writes still pending resume their callers now, before any of them goes.
        if (serviceLocator().isRegistered<PreferencesStore>()) {
            serviceLocator().get<PreferencesStore>()->drain();
        }
        closeNetwork();
        rootState.reset();
        navigationService().setFrameScheduler(nullptr);
        Log::onError({});
        serviceLocator().reset();
        // The HTTP clients' transport and timers, installed by the data registration.
        HttpClientBuilder::resetEnvironment();
        ConnectivityChecker::setShared(nullptr);
        Log::setClock(nullptr);
    }

    EngineFrameScheduler frames;
    QFuture<void> themeFaces;  // added on a pool thread while the start-up runs
    std::shared_ptr<NetworkCrashReportSender> crashReports;  // with a crash reporter only
    std::unique_ptr<ProductionStartupSteps> steps;
    std::unique_ptr<AppInitializer> initializer;
    std::unique_ptr<TavixVPNState> rootState;

private:
    // Every network manager goes now, its thread joined, whoever still holds it (a coroutine, a
    // cache): calls in flight end as cancelled and their callers unwind while what they belong to
    // is still there. A manager left to the process's end would close its TLS sockets after
    // Qt's own statics are gone.
    void closeNetwork()
    {
        ServiceLocator& l = serviceLocator();
        if (l.isRegistered<HttpTransport>()) {
            l.get<HttpTransport>()->close();
        }
        if (l.isRegistered<QtConfigHttpClient>()) {
            l.get<QtConfigHttpClient>()->close();
        }
        if (crashReports) {
            crashReports->close();
        }
    }
};

QPointer<AppSession>& currentSession()
{
    static QPointer<AppSession> session;
    return session;
}

veltra::Engine& runningEngine()
{
    veltra::Engine* engine = veltra::Engine::instance();
    if (engine == nullptr || engine->qmlEngine() == nullptr) {
        throw std::logic_error("The application module runs without an engine view");
    }
    return *engine;
}

AppSession& session()
{
    if (!currentSession()) {
        throw std::logic_error("The process services are not registered");
    }
    return *currentSession();
}

// Logs once the first frame of the splash page is on screen, and tells `drawn` of the root view's
// first frame whatever page it shows.
void logFirstSplashFrame(veltra::Engine& engine, TavixVPNState& state, std::function<void()> drawn)
{
    auto logAfterNextFrame = [engine = QPointer<veltra::Engine>(&engine), drawn]() {
        if (!engine) {
            return;
        }
        engine->addNextFrameCallback([drawn]() {
            if (routerDesktop().location() == u"/splash") {
                qCInfo(lcApp) << "first frame of /splash";
            }
            drawn();
        });
        engine->forceRedraw();
    };
    if (!state.isLoadingLocale()) {
        logAfterNextFrame();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&state, &TavixVPNState::localeChanged, &state, [&state, connection, logAfterNextFrame]() {
        if (!state.isLoadingLocale()) {
            QObject::disconnect(*connection);
            logAfterNextFrame();
        }
    });
}

// What the root view hands to every screen below it, in this order.
std::vector<ScopedProvider> rootProviders(ServiceLocator& l, std::shared_ptr<LocaleStore> localeStore)
{
    std::shared_ptr<EndpointStore> endpoints = l.get<EndpointStore>();
    std::shared_ptr<BackendAssetService> assets = l.get<BackendAssetService>();
    std::shared_ptr<EndpointService> endpointService = l.get<EndpointService>();
    std::shared_ptr<CatalogService> catalog = l.get<CatalogService>();
    std::shared_ptr<LocaleService> locale = l.get<LocaleService>();
    std::vector<ScopedProvider> providers;
    providers.push_back({QStringLiteral("endpointStore"), [endpoints](RouteScope&) -> QObject* { return endpoints.get(); }, {}, false});
    providers.push_back({QStringLiteral("backendAssetStore"),
                         [assets, endpointService](RouteScope&) -> QObject* {
                             return new BackendAssetStore(assets, endpointService->changes());
                         },
                         {},
                         true});
    providers.push_back({QStringLiteral("catalogService"), [catalog](RouteScope&) -> QObject* { return catalog.get(); }, {}, false});
    providers.push_back({QStringLiteral("localeStore"), [localeStore](RouteScope&) -> QObject* { return localeStore.get(); }, {}, false});
    providers.push_back({QStringLiteral("catalogStore"),
                         [catalog, locale](RouteScope&) -> QObject* { return new CatalogStore(catalog, locale); }, {}, true});
    return providers;
}

void showRootView(veltra::Engine& engine, AppSession& app)
{
    ServiceLocator& l = serviceLocator();
    const auto locale = l.get<LocaleService>();
    const std::shared_ptr<VpnControl> vpn = l.get<VpnService>();
    // The root view's own store over the locator's service: both read the same values.
    const auto localeStore = std::make_shared<LocaleStore>(locale);
    auto tray = std::make_shared<TrayStore>(vpn, locale, engine.channel(QStringLiteral("system_tray")), engine.channel(windowChannel),
                                            app.frames, &navigationService());
    TavixVPNState::Dependencies deps{std::move(tray),
                                     localeStore,
                                     vpn,
                                     l.get<AppConfigStore>(),
                                     l.isRegistered<BillingHook>() ? l.get<BillingHook>() : nullptr,
                                     l.get<ClientLogService>(),
                                     l.get<ClientLogDeliveryCoordinator>(),
                                     engine.channel(windowChannel),
                                     engine.channel(QStringLiteral("system_tray")),
                                     &engine,
                                     &routerDesktop(),
                                     &navigationService(),
                                     rootProviders(l, localeStore)};
    app.rootState = std::make_unique<TavixVPNState>(std::move(deps));
    engine.qmlEngine()->rootContext()->setContextProperty(QStringLiteral("tavixRootState"), app.rootState.get());
    engine.runApp(QUrl(rootViewUrl));
    logFirstSplashFrame(engine, *app.rootState, [steps = app.steps.get()]() {
        if (steps != nullptr && currentSession()) {
            steps->rootViewDrawn();
        }
    });
}

QCoro::Task<> destroyWindow(veltra::MethodChannel window)
{
    const QString destroy = QStringLiteral("destroy");
    co_await window.invokeMethod(destroy);
}

QCoro::Task<> closeEndsTheProgram(veltra::MethodChannel window)
{
    // Start-up may have failed before the close button was taken over.
    const QString setPreventClose = QStringLiteral("setPreventClose");
    co_await window.invokeMethod(setPreventClose, true);
}

// The window would otherwise stay empty and could not be closed: a plain page says that start-up
// failed, and its close button ends the program.
void showStartupFailure(veltra::Engine& engine, AppSession& app)
{
    if (LocalizationScope::instance().current() == nullptr && !LocalizationScope::instance().load(QLocale::system())) {
        LocalizationScope::instance().load(QLocale(QLocale::English));
    }
    const veltra::MethodChannel window = engine.channel(windowChannel);
    window.addEventListener(&app, [window](const QString& event, const QVariant&) {
        if (event == u"close") {
            spawn(destroyWindow(window), logName);
        }
    });
    spawn(closeEndsTheProgram(window), logName);
    engine.runApp(QUrl(failureViewUrl));
}

}  // namespace

void registerProcessServices(veltra::Engine& engine)
{
    ServiceLocator& l = serviceLocator();
    auto timers = std::make_shared<QtTimerService>();
    l.registerSingleton<TimerService>(timers);
    l.registerSingleton<Clock>(timers);
    Log::setClock(timers);
    ConnectivityChecker::setShared(std::make_shared<ChannelConnectivityChecker>(engine.channel(QStringLiteral("connectivity"))));
    delete currentSession();
    currentSession() = new AppSession(engine);
    navigationService().setFrameScheduler(&currentSession()->frames);
    // The session owns the one frame scheduler; the locator ends before it.
    l.registerSingleton<FrameScheduler>(
        std::shared_ptr<FrameScheduler>(std::shared_ptr<void>(), &currentSession()->frames));
}

QCoro::Task<> bootstrap()
{
    veltra::Engine& engine = runningEngine();
    // Two pool threads carry the start-up's loads below and, later, the file writes and the raster
    // engine's parallel fills. One per core would start as many threads at once, each keeping its
    // stack and (on Linux) its own malloc arena for as long as the program runs.
    QThreadPool::globalInstance()->setMaxThreadCount(backgroundThreads);
    // The preferences file goes first: the data registration waits for it, and behind the loads
    // below it would wait for a free pool thread.
    ServiceModule().preparePrefs();
    // Adding the theme's faces (and the font configuration's first scan) comes next: `_runMyApp`
    // waits for them before any page is made.
    if (!engine.project().assetsPath.isEmpty()) {
        AppFonts::setFolder(engine.project().assetsPath + QStringLiteral("/assets/fonts"));
    }
    QFuture<void> themeFaces = QtConcurrent::run([]() { AppFonts::addFaces(); });
    // What the start-up and the first frame load anyway (the TLS backend before the first request,
    // the SQLite driver, the image format plugins that the first picture makes Qt Quick list)
    // loads on the pool meanwhile, in that order.
    QtHttpTransport::prepareInBackground();
    BoxStore::prepareInBackground();
    QThreadPool::globalInstance()->start([]() { QImageReader::supportedImageFormats(); });
    registerQmlModuleTypes(*engine.qmlEngine());
    registerProcessServices(engine);
    session().themeFaces = themeFaces;
    // The root view's types, and those of the first page it shows, load on the QML loader's
    // thread while the start-up runs.
    for (const QUrl& url : {QUrl(rootViewUrl), QmlTypeUrls::find(firstPageType)}) {
        new QQmlComponent(engine.qmlEngine(), url, QQmlComponent::Asynchronous, engine.qmlEngine());
    }
    if (auto reporter = makeCrashReporter()) {
        // Setting the hook hands over what was logged before, oldest first.
        Log::onError([reporter](const QString& error, const std::optional<StackTrace>& stack, const std::optional<QString>& reason,
                                bool fatal) { _reportLogError(reporter, error, stack, reason, fatal); });
    }
    co_await _runMyApp();
}

QCoro::Task<> _runMyApp()
{
    veltra::Engine& engine = runningEngine();
    AppSession& app = session();
    const QDateTime launchTime = serviceLocator().get<Clock>()->now();
    app.steps = std::make_unique<ProductionStartupSteps>(serviceLocator(), engine.channel(windowChannel));
    app.initializer = std::make_unique<AppInitializer>(*app.steps);
    bool finished = false;
    std::exception_ptr failure;
    try {
        finished = co_await app.initializer->init(launchTime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!finished && !failure) {
        co_return;  // the engine ended during start-up: the session is going
    }
    const QFuture<void> themeFaces = app.themeFaces;
    co_await themeFaces;
    if (!currentSession()) {
        co_return;
    }
    useThemeFont();
    if (failure) {
        logEscapedError(failure, QStringLiteral("Start-up failed"), logName);
        showStartupFailure(engine, app);
        co_return;
    }
    showRootView(engine, app);
}

void _reportLogError(std::shared_ptr<CrashReporter> reporter, const QString& error,
                     const std::optional<StackTrace>& stack, const std::optional<QString>& reason, bool fatal)
{
    auto* app = QCoreApplication::instance();
    if (reporter == nullptr || app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        app, [reporter = std::move(reporter), error, stack, reason, fatal]() { reporter->captureException(error, stack, reason, fatal); },
        Qt::QueuedConnection);
}

std::shared_ptr<CrashReporter> makeCrashReporter()
{
    auto dsn = SentryCrashReporter::parseDsn(QStringLiteral(TAVIX_SETTING_CRASH_REPORT_DSN));
    if (!dsn || !serviceLocator().isRegistered<Clock>()) {
        return nullptr;
    }
    auto sender = std::make_shared<NetworkCrashReportSender>(QtHttpTransport::extraCaCertificatesFromSetting());
    if (currentSession()) {
        currentSession()->crashReports = sender;
    }
    return std::make_shared<SentryCrashReporter>(std::move(*dsn), QStringLiteral("production"), QStringLiteral(TAVIX_SETTING_VERSION_TEXT),
                                                 serviceLocator().get<Clock>(), std::move(sender));
}

void runEntry(const std::function<void()>& entry)
{
    try {
        entry();
    } catch (...) {
        logEscapedError(std::current_exception(), QStringLiteral("The application did not start"), QStringLiteral("App"));
    }
}

}  // namespace tavix
