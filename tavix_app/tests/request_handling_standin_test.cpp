// Failed remote calls through the real REST clients against the stand-in service on loopback HTTPS,
// handled by the network request handler: dialogs and their texts, the gate, the forced re-login, the
// parser, and the endpoint recovery with a code the stand-in issues.
#include "tavix_app/app/common_ui/endpoint_recovery_dialog_services.h"
#include "tavix_app/app/endpoints/endpoint_service.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/error_handling/network_request_handler.h"
#include "tavix_app/app/error_handling/parser_backend_errors.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"

#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/endpoint_server_api_client.h"
#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/src/repositories/source/remote/endpoint_trusted_keys.h"
#include "data/testing/standin_service_test.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/endpoint_connection_repository.h"
#include "domain/src/repositories/endpoint_repository.h"
#include "domain/src/repositories/main_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/endpoint/endpoint_use_case.h"
#include "shared/async/completion.h"
#include "shared/testing/support/fake_connectivity_checker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace tavix;
using tavix::testing::Started;

namespace {

// A Qt message handler is a plain function and cannot carry fixture state, so it reaches the
// running test's list through this pointer. It is null whenever no overlay is being watched.
QStringList* capturedWarnings = nullptr;

// Warnings raised in QML documents loaded from resources start with their qrc: address, which is
// what the filter keeps. While this handler is installed, other messages are dropped rather than
// passed to the previous handler.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && capturedWarnings != nullptr && message.startsWith(QStringLiteral("qrc:"))) {
        capturedWarnings->append(message);
    }
}

const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
const QString loopbackHost = QStringLiteral("127.0.0.1");

using Countries = PaginationModel<ServerCountryModel>;

// Only loopback answers: every other host (the built-in bases and mirrors) is sent to an origin where
// nothing listens any more, as when the service cannot be reached.
class LoopbackOnlyTransport final : public HttpTransport {
public:
    LoopbackOnlyTransport(QList<QSslCertificate> ca, QUrl deadOrigin)
        : m_inner(std::move(ca)), m_deadOrigin(std::move(deadOrigin))
    {
    }

    // Works on a copy because the caller's options are const. The base address and the path are
    // routed separately, since either one can name the host.
    std::unique_ptr<TransportCall> start(const RequestOptions& options, TransportEvents events) override
    {
        RequestOptions routed = options;
        routed.baseUrl = route(options.baseUrl);
        // Only a path that is itself a full https address names a host. A relative path follows
        // the base address and must stay as it is.
        if (options.path.startsWith(QStringLiteral("https://"))) {
            routed.path = route(options.path);
        }
        // A relative path has no port, so port() gives -1 and cannot match by accident: wire()
        // requires the dead port to be above 0.
        if (QUrl(routed.baseUrl).port() == m_deadOrigin.port() || QUrl(routed.path).port() == m_deadOrigin.port()) {
            ++unreachableAttempts;
        }
        return m_inner.start(routed, std::move(events));
    }

    // Counts calls started towards the dead origin, whatever their result. Comparing it before and
    // after a request shows whether the client tried to send at all.
    int unreachableAttempts = 0;

private:
    // Replaces host and port and keeps the scheme, path and query. With a dead origin on port
    // 5000, a request for /api?x=1 on a foreign host goes to port 5000 with /api?x=1 intact.
    QString route(const QString& address) const
    {
        QUrl url(address);
        // Loopback addresses keep their own port, or the live service would become unreachable
        // too. An empty address is returned as it is, because setting a host on it would turn it
        // into a real one.
        if (url.isEmpty() || url.host() == loopbackHost) {
            return address;
        }
        url.setHost(m_deadOrigin.host());
        url.setPort(m_deadOrigin.port());
        return url.toString();
    }

    QtHttpTransport m_inner;
    QUrl m_deadOrigin;
};

// The handler with a navigation facade whose host is ready; dialogs are read from the facade.
class RequestHandlingStandin : public tavix::testing::StandinServiceTest {
public:
    // The order matters: the texts are loaded before a test reads them, and wire() runs before the
    // repositories are fetched, so that their clients are built with the replacements it installs.
    void SetUp() override
    {
        StandinServiceTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again before the service is used.
        if (IsSkipped()) {
            return;
        }
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        // A plain QObject with a dynamic property takes the place of the QML overlay host, so
        // these tests need no window.
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        wire();
        // A failed ASSERT inside wire() leaves only wire(). Without this check the setup would go
        // on with half of the replacements in place.
        if (HasFatalFailure()) {
            return;
        }
        auth = locator.get<AuthRepository>();
        user = locator.get<UserRepository>();
        main = locator.get<MainRepository>();
    }

    void TearDown() override
    {
        LocalizationScope::instance().reset();
        StandinServiceTest::TearDown();
    }

    // Registrations that differ from the data package's, before any client is made.
    virtual void wire() {}

    const AppLocalizations& texts() const { return *AppLocalizations::of(); }

    void signIn() { ASSERT_EQ(run(auth->requestLogin(demoUser, demoPassword)), Either<bool>(true)); }

    // The last entry of the list is taken as the top one. The result is null when no dialog is
    // open or the entry is not a DialogSession.
    DialogSession* topDialog() const
    {
        const QVariantList dialogs = navigation.dialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<DialogSession*>(dialogs.last().value<QObject*>());
    }

    // Reads the texts handed to the dialog, not those drawn on screen. With no dialog the pair is
    // empty, so a comparison fails with a readable message instead of a null access.
    std::pair<QString, QString> shownTexts() const
    {
        DialogSession* dialog = topDialog();
        if (dialog == nullptr) {
            return {};
        }
        return {dialog->properties().value(QStringLiteral("title")).toString(),
                dialog->properties().value(QStringLiteral("message")).toString()};
    }

    // Blocks until the request has been handled. Tests that must look at the state halfway use
    // Started instead. T has to be written out at the call, as it cannot be deduced from a lambda.
    template <typename T>
    std::optional<T> handled(std::function<QCoro::Task<Either<T>>()> request, RequestFailureHandler::OnError onError = {},
                             bool noInternetForTimeout = false)
    {
        return run(handler.handle<T>(std::move(request), std::move(onError), noInternetForTimeout));
    }

    QObject host;
    NavigationService navigation{*timers, nullptr};
    // Read through a lambda at the time of the question, so wire() can still switch it on although
    // the handler is already built.
    bool canImport = false;
    int reauths = 0;
    // Keeps the re-login pending until a test completes it, which makes the state during a
    // re-login observable.
    Completion<> reauthDone;
    // Holds the address of navigation and reads the fields above through this, so it is declared
    // after them and destroyed before them.
    NetworkRequestHandler handler{{&navigation, [this]() { return canImport; }, [this]() -> QCoro::Task<> {
                                       ++reauths;
                                       co_await reauthDone;
                                   }}};
    std::shared_ptr<AuthRepository> auth;
    std::shared_ptr<UserRepository> user;
    std::shared_ptr<MainRepository> main;
};

TEST_F(RequestHandlingStandin, AHungCallEndsInTheTimeoutTextsOnVirtualTime)
{
    signIn();
    const struct {
        const char* name;
        bool noInternetForTimeout;
        QString title;
        QString message;
    } cases[] = {
        {"timeout texts", false, texts().errorTimeoutExceptionTitle(), texts().errorTimeoutExceptionMessage()},
        {"health check: no-internet texts", true, texts().errorNoInternetTitle(), texts().errorNoInternetMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->addFault({{QStringLiteral("path"), QStringLiteral("/api/user/info")}, {QStringLiteral("hang"), true},
                           {QStringLiteral("times"), 1}});
        // Started leaves the call pending, so that the clock can be moved while the request is in
        // flight.
        Started<std::optional<PersonalInfoModel>> call(
            handler.handle<PersonalInfoModel>([this]() { return user->fetchPersonalInfo(); }, {}, c.noInternetForTimeout));
        // The service has to report the request as held before the clock moves; otherwise the jump
        // could come before the call has been sent.
        pumpUntil([&]() {
            return service->hungRequests() == 1;
        });
        EXPECT_FALSE(call.done());
        // Moves the virtual clock past the call's time limit without real waiting. The result
        // still has to travel through the event loop, hence the pump that follows.
        timers->advance(91s);
        pumpUntil([&]() { return call.done(); });
        ASSERT_TRUE(call.done());
        EXPECT_FALSE(call.value().has_value());
        EXPECT_TRUE(handler.isErrorDialogShowing());
        EXPECT_EQ(shownTexts(), std::make_pair(c.title, c.message));

        // Taken after the timeout so that the hung request is already included; the next call must
        // leave the number unchanged.
        const int sent = count(QStringLiteral("/api/user/info"));
        EXPECT_FALSE(handled<PersonalInfoModel>([this]() { return user->fetchPersonalInfo(); }).has_value());
        EXPECT_EQ(count(QStringLiteral("/api/user/info")), sent) << "a skipped call sends nothing";

        navigation.pop();  // the dialog's completion opens the gate
        EXPECT_FALSE(handler.isErrorDialogShowing());
        // Removes what is left of this case's fault, so that the next case meets only its own.
        service->call("DELETE", QStringLiteral("/control/faults"));
    }
}

TEST_F(RequestHandlingStandin, AServerRefusalGoesToTheCallerOrTheGenericDialog)
{
    signIn();
    // The fault applies to one request, so it is added again before the second call. The error key
    // sits inside a longer sentence, which makes the parser find it there rather than compare the
    // whole message.
    const QJsonObject locked{{QStringLiteral("path"), QStringLiteral("/api/account/own")},
                             {QStringLiteral("status"), 403},
                             {QStringLiteral("times"), 1},
                             {QStringLiteral("body"), QJsonObject{{QStringLiteral("message"),
                                                                   QStringLiteral("Account is locked: error.user_locked")}}}};
    service->addFault(locked);
    std::optional<QString> shown;
    // With an error handler the failure goes to the caller and no dialog opens. The parser would
    // return "fallback" if it did not recognise the key.
    EXPECT_FALSE(handled<UserDetailModel>([this]() { return user->fetchUser(); }, [&](const RemoteException& error) {
                     shown = ParserBackendErrors::parserRemoteError(error, texts(), QStringLiteral("fallback"));
                 }).has_value());
    EXPECT_EQ(shown, texts().userLocked());
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_FALSE(handler.isErrorDialogShowing());

    service->addFault(locked);
    // The same refusal without an error handler ends in the generic dialog, while the gate stays
    // open.
    EXPECT_FALSE(handled<UserDetailModel>([this]() { return user->fetchUser(); }).has_value());
    EXPECT_EQ(shownTexts(), std::make_pair(texts().errorNoBackendConnectionTitle(), texts().errorNetworkConnectionMessage()));
    EXPECT_FALSE(handler.isErrorDialogShowing()) << "only connection failures close the gate";
    navigation.pop();
}

TEST_F(RequestHandlingStandin, TwoCallsWithAFailedRefreshSignOutOnce)
{
    signIn();
    // The tokens are revoked at the service while the client still holds them, so both calls are
    // refused and the refresh fails as well.
    service->call("POST", QStringLiteral("/control/revoke_tokens"), QJsonObject{{QStringLiteral("username"), demoUser}});
    int onErrors = 0;
    auto onError = [&](const RemoteException&) { ++onErrors; };
    Started<std::optional<UserDetailModel>> first(
        handler.handle<UserDetailModel>([this]() { return user->fetchUser(); }, onError));
    Started<std::optional<PersonalInfoModel>> second(
        handler.handle<PersonalInfoModel>([this]() { return user->fetchPersonalInfo(); }, onError));
    // Stops at the moment when the re-login has begun but cannot finish. Which of the two calls
    // started it is not fixed, so the check below accepts either one as done, but not both.
    pumpUntil([&]() { return reauths == 1 && (first.done() || second.done()); });
    EXPECT_TRUE(first.done() != second.done()) << "the later failure returns without waiting for the re-login";
    reauthDone.complete();
    pumpUntil([&]() { return first.done() && second.done(); });
    EXPECT_EQ(reauths, 1);
    EXPECT_EQ(onErrors, 0);
    EXPECT_EQ(topDialog(), nullptr);
    // The flag must be down again after the re-login, or a later expiry would be taken for one
    // already being handled.
    EXPECT_FALSE(handler._isReauthInProgress);
}

// Production wiring: no developer base, the catalog's keys are the stand-in's, and the built-in
// bases lead to a stopped service. The overlay host draws the real dialogs.
class RecoveryAgainstStoppedService : public RequestHandlingStandin {
public:
    // A static function is hidden, not overridden, so the base version is called explicitly. The
    // second service runs only to obtain an origin: its object ends with this function and leaves
    // an address where nothing listens. If it fails to start, the origin stays invalid and wire()
    // stops the test.
    static void SetUpTestSuite()
    {
        StandinServiceTest::SetUpTestSuite();
        tavix::testing::StandinServiceProcess stopped;
        if (stopped.start()) {
            stoppedOrigin = QUrl(stopped.origins().value(0));
        }
    }

    void wire() override
    {
        ASSERT_TRUE(stoppedOrigin.isValid() && stoppedOrigin.port() > 0);
        trustStandinCatalog();
        transport = std::make_shared<LoopbackOnlyTransport>(service->caCertificates(), stoppedOrigin);
        // Has to precede the locator calls for the endpoint repositories below, so that clients
        // made for them use the routed transport.
        HttpClientBuilder::setEnvironment(transport, timers.get());
        ConnectivityChecker::setShared(connectivity);
        run(locator.get<DevConfig>()->setBaseUrl(QString()));

        auto endpoints = std::make_shared<EndpointStore>(std::make_shared<EndpointService>(std::make_shared<EndpointUseCase>(
            locator.get<EndpointRepository>(), locator.get<EndpointConnectionRepository>())));
        ASSERT_TRUE(endpoints->canImport());
        // From here on the handler is told that a recovery code can be imported; the assertion
        // above makes sure the store agrees.
        canImport = true;
        serviceLocator().registerSingleton<RecoveryDialogServices>(
            std::make_shared<EndpointRecoveryDialogServices>(endpoints, nullptr));
        showOverlay();
    }

    void TearDown() override
    {
        // The overlay goes first because its items still refer to the navigation service and the
        // dialog services, which are taken apart afterwards.
        root.reset();
        // When the setup was skipped or stopped early, no handler was installed and
        // previousHandler holds nothing to restore.
        if (capturedWarnings != nullptr) {
            qInstallMessageHandler(previousHandler);
            capturedWarnings = nullptr;
        }
        serviceLocator().unregister<RecoveryDialogServices>();
        ConnectivityChecker::setShared(nullptr);
        RequestHandlingStandin::TearDown();
    }

    // The message handler is installed before the QML is loaded, so that warnings raised while the
    // component is created are collected too.
    void showOverlay()
    {
        capturedWarnings = &warnings;
        previousHandler = qInstallMessageHandler(captureWarnings);
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        registerQmlModule(engine);
        QQmlComponent component(&engine);
        // The inline source gets a qrc: address so that warnings from this document pass the
        // filter in captureWarnings.
        component.setData("import QtQuick\nimport Tavix\nOverlayHost {}\n", QUrl(QStringLiteral("qrc:/recovery_test.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        navigation.detachOverlayHost(&host);
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("navigation"), QVariant::fromValue<QObject*>(&navigation)}})));
        ASSERT_NE(root, nullptr);
        window.resize(890, 666);
        root->setSize(QSizeF(890, 666));
        // Sets the visual parent only, which the item needs in order to be shown; ownership stays
        // with the unique_ptr.
        root->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();
    }

    // Searches the whole tree by objectName. It returns null until the dialog has been created, so
    // tests pump until the item appears.
    QQuickItem* item(const char* name) const { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }

    static inline QUrl stoppedOrigin;
    QStringList warnings;  // of the QML views
    QtMessageHandler previousHandler = nullptr;
    std::shared_ptr<tavix::testing::FakeConnectivityChecker> connectivity =
        std::make_shared<tavix::testing::FakeConnectivityChecker>();
    std::shared_ptr<LoopbackOnlyTransport> transport;
    QQmlEngine engine;
    QQuickWindow window;
    // Declared after the engine and the window so that it is destroyed before them.
    std::unique_ptr<QQuickItem> root;
};

TEST_F(RecoveryAgainstStoppedService, AStoppedServiceShowsTheNoInternetDialogAndAPastedCodeLeadsBack)
{
    auto countries = [this]() { return main->fetchVpnCountries({}); };

    // The service cannot be reached: the no-internet dialog with recovery, and the gate.
    EXPECT_FALSE(handled<Countries>(countries).has_value());
    EXPECT_TRUE(handler.isErrorDialogShowing());
    // The handler can finish before the overlay has built the dialog's items, so their creation is
    // awaited separately.
    pumpUntil([&]() { return item("errorAlertDialog") != nullptr; });
    QQuickItem* dialog = item("errorAlertDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), texts().errorNoInternetTitle());
    EXPECT_EQ(dialog->property("message").toString(), texts().errorNoInternetMessage());
    QQuickItem* paste = item("recoveryPaste");
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isVisible());

    const int attempts = transport->unreachableAttempts;
    EXPECT_FALSE(handled<Countries>(countries).has_value());
    EXPECT_EQ(transport->unreachableAttempts, attempts) << "a skipped call sends nothing";

    // The stand-in's recovery code, pasted: the import points the client at the stand-in.
    const QString code = service->call("GET", QStringLiteral("/control/recovery_code")).json().toObject().value(QStringLiteral("code")).toString();
    ASSERT_TRUE(code.startsWith(QStringLiteral("TAVIX1:")));
    // The clipboard must be filled before the tap, because the paste action takes the code from
    // there.
    QGuiApplication::clipboard()->setText(code);
    // Emits the signal by name, so the test does not depend on where the button is laid out.
    QMetaObject::invokeMethod(paste, "tapped");
    pumpUntil([&]() { return navigation.dialogs().isEmpty(); });
    EXPECT_TRUE(navigation.dialogs().isEmpty()) << "the accepted code closes the dialog";
    EXPECT_FALSE(handler.isErrorDialogShowing());

    // This counts arrivals at the live service, while unreachableAttempts counts attempts on the
    // client's side. One more arrival shows that the imported endpoint is in use and the request
    // was sent once.
    const int before = count(QStringLiteral("/api/nation"));
    const std::optional<Countries> answered = handled<Countries>(countries);
    ASSERT_TRUE(answered.has_value());
    EXPECT_FALSE(answered->items.isEmpty());
    EXPECT_EQ(count(QStringLiteral("/api/nation")), before + 1);
    // Checked last so that it covers the dialog's creation, use and closing.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RecoveryAgainstStoppedService, ARefusedCodeKeepsTheDialogWithItsText)
{
    auto countries = [this]() { return main->fetchVpnCountries({}); };
    EXPECT_FALSE(handled<Countries>(countries).has_value());
    pumpUntil([&]() { return item("recoveryPaste") != nullptr; });
    ASSERT_NE(item("recoveryPaste"), nullptr);

    // An empty clipboard serves as the refused code.
    QGuiApplication::clipboard()->clear();
    QMetaObject::invokeMethod(item("recoveryPaste"), "tapped");
    // The error item may exist while still hidden, so both its presence and its visibility are
    // awaited.
    pumpUntil([&]() { return item("recoveryError") != nullptr && item("recoveryError")->isVisible(); });
    ASSERT_NE(item("recoveryError"), nullptr);
    EXPECT_EQ(item("recoveryError")->property("text").toString(), texts().endpointInvalidCode());
    EXPECT_EQ(navigation.dialogs().size(), 1);
    EXPECT_TRUE(handler.isErrorDialogShowing());
    // Closing the dialog by hand opens the gate even though the recovery did not succeed.
    navigation.pop();
    EXPECT_FALSE(handler.isErrorDialogShowing());
}

}  // namespace
