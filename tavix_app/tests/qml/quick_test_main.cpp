// Qt Quick Test of the common controls, offscreen, with the application's QML module and fakes of
// the services the controls reach (clock, developer configuration, navigation, endpoint store).
#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/app/error_handling/error_dialog_actions.h"
#include "tavix_app/app/logic/dialog_session.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/version_check_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"

#include "data/src/dev/dev_config.h"
#include "data/testing/temp_preferences.h"
#include "tavix_app/testing/closed_window_textures.h"
#include "tavix_app/testing/fake_app_config_source.h"
#include "tavix_app/testing/fake_recovery_dialog_services.h"
#include "tavix_app/testing/fake_url_launcher.h"

#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"

#include "shared/config/service_locator.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QCryptographicHash>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace tavix {
namespace {

// Overrides initialize() with a body that only counts, so nothing of the base class's own
// initialization runs when QML asks for it. A QCoro task starts at the call and this one never
// suspends, so the count has risen by the time initialize() returns, even if the caller does not
// await the task.
class CountingEndpointStore final : public EndpointStore {
public:
    CountingEndpointStore() : EndpointStore(nullptr) {}
    int initialized = 0;
    QCoro::Task<> initialize() override
    {
        ++initialized;
        // This makes the body a coroutine; without it the function would have to build and return
        // a task itself.
        co_return;
    }
};

// What the QML tests drive and read: the fake clock, the navigation calls, the switches.
class Fakes final : public QObject, public UiNavigator::Handler {
    Q_OBJECT
    Q_PROPERTY(QStringList pushed MEMBER pushed)
    Q_PROPERTY(QStringList snackBars MEMBER snackBars)
    Q_PROPERTY(int pops MEMBER pops)
    Q_PROPERTY(tavix::EndpointStore* endpointStore READ endpointStore CONSTANT)
    Q_PROPERTY(int endpointInitializations READ endpointInitializations)
    Q_PROPERTY(QString screenshotDir READ screenshotDir CONSTANT)
    Q_PROPERTY(QStringList importedCodes READ importedCodes)
    Q_PROPERTY(int recoveryDismissals MEMBER recoveryDismissals)
    Q_PROPERTY(int recoveryCompletions MEMBER recoveryCompletions)
    Q_PROPERTY(QStringList launchedUrls READ launchedUrls)
    Q_PROPERTY(QString putOffVersion READ putOffVersion)

public:
    QStringList pushed;
    QStringList snackBars;
    int pops = 0;
    std::shared_ptr<testing::FakeTimerService> clock = std::make_shared<testing::FakeTimerService>();
    // Null until Setup::applicationAvailable() fills it. putOffVersion() and usingProdServer()
    // dereference what is set up there without a check, so they may be called only from QML that
    // runs later.
    std::unique_ptr<testing::TempPreferences> preferences;
    std::shared_ptr<DevConfig> devConfig;
    // Held by value and read by QML through a property, which leaves ownership in C++. Objects
    // returned by an invokable method are treated differently, see newRecoveryActions().
    CountingEndpointStore endpoints;
    std::shared_ptr<testing::FakeRecoveryDialogServices> recovery =
        std::make_shared<testing::FakeRecoveryDialogServices>();
    int recoveryDismissals = 0;
    int recoveryCompletions = 0;
    std::shared_ptr<testing::FakeAppConfigSource> appConfig = std::make_shared<testing::FakeAppConfigSource>();
    std::shared_ptr<testing::FakeUrlLauncher> urlLauncher = std::make_shared<testing::FakeUrlLauncher>();
    std::shared_ptr<VersionCheckService> versionCheck;

    QStringList launchedUrls() const
    {
        QStringList urls;
        for (const QUrl& url : urlLauncher->launched) {
            urls << url.toString();
        }
        return urls;
    }
    QString putOffVersion() const
    {
        // A version that was never put off has no stored entry and reads as an empty string, so
        // QML can compare it without handling an undefined value.
        return preferences->store->getString(QStringLiteral("soft_update_dismissed_version")).value_or(QString());
    }
    Q_INVOKABLE QVariant versionCheckData(const QString& version, const QString& label) const
    {
        return QVariant::fromValue(VersionCheckData{VersionCheckResult::softUpdate, version, label});
    }

    QStringList importedCodes() const { return recovery->importedCodes; }
    Q_INVOKABLE void setRecoveryChat(const QString& url) { recovery->setChat(url); }
    Q_INVOKABLE void answerClipboard(const QVariant& text) { recovery->answerClipboard(text); }
    Q_INVOKABLE void answerImport(bool accepted) { recovery->answerImport(accepted); }
    // The handler's actions for one recovery dialog, counting here.
    Q_INVOKABLE QObject* newRecoveryActions()
    {
        // The parent matters: QML takes ownership of a parentless object returned by an invokable
        // method and may collect it while a dialog still uses it. With this object as parent it
        // stays in C++ hands, and so does the session made below.
        return new ErrorDialogActions([this]() { ++recoveryDismissals; }, [this]() { ++recoveryCompletions; }, this);
    }
    Q_INVOKABLE QObject* newDialogSession() { return new DialogSession(DialogRequest{}, this); }

    // The navigation calls are only recorded; no route changes. The duration of a snack bar is
    // dropped, so a test can check its text but not how long it was asked to stay.
    void push(const QString& route) override { pushed << route; }
    void pop() override { ++pops; }
    void showPlainSnackBar(const QString& text, std::chrono::milliseconds) override { snackBars << text; }

    EndpointStore* endpointStore() { return &endpoints; }
    int endpointInitializations() const { return endpoints.initialized; }
    static QString screenshotDir() { return qEnvironmentVariable("TAVIX_SCREENSHOT_DIR"); }

    // The clock moves only here, so a QML test passes a delay by calling this and does not wait
    // for it in real time.
    Q_INVOKABLE void advanceClock(int ms) { clock->advance(std::chrono::milliseconds(ms)); }
    Q_INVOKABLE bool usingProdServer() const { return devConfig->isUsingProdServer(); }
    Q_INVOKABLE void useFormFactor(int formFactor)
    {
        // The number from QML is cast without a range check, so it has to be a value of
        // AppFormFactor. The choice is global and lasts until the next call, since reset() does
        // not restore it.
        AppPlatformConfig::initForTesting(static_cast<AppFormFactor>(formFactor));
    }
    // Clears what earlier tests recorded, because one Fakes object serves the whole run. The
    // clock's time, the stored preferences and the form factor are left as they are, so a test
    // must not count on their starting values.
    Q_INVOKABLE void reset()
    {
        pushed.clear();
        snackBars.clear();
        pops = 0;
        endpoints.initialized = 0;
        recoveryDismissals = 0;
        recoveryCompletions = 0;
        recovery->renew();
        recovery->setChat({});
        recovery->importedCodes.clear();
        urlLauncher->launched.clear();
    }
};

// Qt Quick Test finds these slots by name and calls them at fixed stages, so renaming one silently
// disables it. The services are registered once for the application, while the engine slot runs
// again for each test file with a new engine.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        m_fakes.preferences = std::make_unique<testing::TempPreferences>();
        m_fakes.devConfig = std::make_shared<DevConfig>(m_fakes.preferences->prefs, Flavor::production);
        ServiceLocator& locator = serviceLocator();
        locator.registerSingleton<TimerService>(m_fakes.clock);
        locator.registerSingleton<DevConfig>(m_fakes.devConfig);
        locator.registerSingleton<RecoveryDialogServices>(m_fakes.recovery);
        // The configuration source is marked as initialized before the version check service is
        // built over it.
        m_fakes.appConfig->initialized.complete();
        m_fakes.versionCheck = std::make_shared<VersionCheckService>(m_fakes.appConfig, m_fakes.preferences->store,
                                                                     *m_fakes.clock, m_fakes.urlLauncher, nullptr,
                                                                     QStringLiteral("https://site.example"));
        locator.registerSingleton<VersionCheckService>(m_fakes.versionCheck);
        // The use case is given the SHA-256 of the phrase as 64 lowercase hex digits, not the
        // phrase itself.
        const QByteArray digest = QCryptographicHash::hash("open sesame", QCryptographicHash::Sha256).toHex();
        locator.registerSingleton<VerifyDevPasswordUseCase>(
            std::make_shared<VerifyDevPasswordUseCase>(QString::fromLatin1(digest)));
        // The deleter does nothing because the handler is a member of this object; an ordinary
        // shared pointer would delete it a second time.
        UiNavigator::install(std::shared_ptr<UiNavigator::Handler>(&m_fakes, [](UiNavigator::Handler*) {}));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        registerQmlModule(*engine);
        // A context property is not owned by the engine, so the same fakes outlive each engine and
        // carry their state into the next test file.
        engine->rootContext()->setContextProperty(QStringLiteral("fakes"), &m_fakes);
    }

    void cleanupTestCase() { tavix::testing::freeClosedWindowTextures(); }

private:
    Fakes m_fakes;
};

}  // namespace
}  // namespace tavix

// The macro supplies main(), which builds Setup before the application object exists. Work that
// needs the application therefore belongs in applicationAvailable(), not in the constructors or
// member initializers of Setup and Fakes.
QUICK_TEST_MAIN_WITH_SETUP(tavix_app_quick_tests, tavix::Setup)

#include "quick_test_main.moc"
