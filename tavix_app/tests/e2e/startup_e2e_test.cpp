// The program's module in this process, against the stand-in service and daemon, with recording
// plugins in place of the platform's. One flow per process (ctest runs each on its own): the
// packages configure once per process.
#include "engine/include/veltra/engine.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/testing/standin_service_process.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

constexpr int limitMs = 60'000;  // an upper bound for real processes and frames, not a delay

struct Call {
    QString method;
    QVariant arguments;
};

// The program as the host starts it: a fresh profile pointed at the stand-in service, plugins
// that answer like the platform's and record what the application asked of them.
class StartupFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.isValid());
        ASSERT_FALSE(service.apiBase.isEmpty());
        setProfile(profile.path());
        qputenv("TAVIX_API_BASE", service.apiBase.toUtf8());
        qputenv("TAVIX_EXTRA_CA_CERT", service.caPath.toUtf8());
        qputenv("VELTRA_DAEMON_RUNTIME_DIR", QDir(profile.path()).filePath(QStringLiteral("daemon")).toUtf8());
        qputenv("PATH", QByteArray(TAVIX_DAEMON_DIR) + ':' + qgetenv("PATH"));
        // No session bus: the secure store keeps its items in the profile's file.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    static void setProfile(const QString& folder)
    {
        qputenv("XDG_DATA_HOME", QDir(folder).filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(folder).filePath(QStringLiteral("cache")).toUtf8());
    }

    void start()
    {
        // As the host names the program before it starts the engine.
        QCoreApplication::setApplicationName(QStringLiteral("TavixVPN"));
        QCoreApplication::setApplicationVersion(QStringLiteral(TAVIX_VERSION_TEXT));
        veltra::EngineProject project;
        project.appModulePath = QStringLiteral(TAVIX_APP_MODULE);
        engine = std::make_unique<veltra::Engine>(project);
        record(QStringLiteral("window_manager"), windowCalls, [](const QString&) { return QVariant(); });
        // A desktop without a tray area.
        record(QStringLiteral("system_tray"), trayCalls,
               [](const QString& method) { return method == u"isAvailable" ? QVariant(false) : QVariant(); });
        record(QStringLiteral("url_launcher"), urlCalls, [](const QString&) { return QVariant(false); });
        record(QStringLiteral("connectivity"), connectivityCalls,
               [](const QString&) { return QVariant(QStringList{QStringLiteral("unknown")}); });
        ASSERT_TRUE(engine->createView(890, 666));
    }

    void record(const QString& channel, QList<Call>& calls, std::function<QVariant(const QString&)> answer)
    {
        engine->channel(channel).setMethodCallHandler([&calls, answer](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            calls << Call{call.method, call.arguments};
            co_return answer(call.method);
        });
    }

    QStringList methods(const QList<Call>& calls) const
    {
        QStringList names;
        for (const Call& call : calls) {
            names << call.method;
        }
        return names;
    }

    QQuickItem* root() const { return engine->view() ? engine->view()->contentItem()->childItems().value(0) : nullptr; }

    QQuickItem* find(const QString& objectName) const
    {
        QQuickItem* top = root();
        if (top == nullptr) {
            return nullptr;
        }
        return top->objectName() == objectName ? top : top->findChild<QQuickItem*>(objectName);
    }

    void saveScreenshot(const QString& name)
    {
        const QImage shot = engine->view()->grabWindow();
        ASSERT_FALSE(shot.isNull());
        const QString folder = qEnvironmentVariable("TAVIX_SCREENSHOT_DIR");
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(shot.save(QDir(folder).filePath(name)));
    }

    // The close button as the window manager reports it; the program ends when it asks for
    // "destroy".
    void pressClose()
    {
        engine->channel(QStringLiteral("window_manager")).sendEvent(QStringLiteral("close"));
        EXPECT_TRUE(QTest::qWaitFor([this]() { return methods(windowCalls).contains(QStringLiteral("destroy")); }, limitMs));
    }

    QTemporaryDir profile;
    tavix::testing::StandinServiceProcess service{QStringLiteral(TAVIX_STANDIN_EXECUTABLE)};
    std::unique_ptr<veltra::Engine> engine;
    QList<Call> windowCalls;
    QList<Call> trayCalls;
    QList<Call> urlCalls;
    QList<Call> connectivityCalls;
};

TEST_F(StartupFlow, ShowsTheSplashRouteReachesTheServiceAndQuitsWhenDisconnected)
{
    start();
    ASSERT_TRUE(QTest::qWaitFor([this]() { return find(QStringLiteral("splashPage")) != nullptr; }, limitMs))
        << "root: " << (root() ? root()->objectName().toStdString() : std::string("none"));
    EXPECT_EQ(root()->objectName(), QStringLiteral("tavixVpnRoot"));

    // Prevent-close comes before any view, right after the window manager's set-up.
    ASSERT_GE(windowCalls.size(), 3);
    EXPECT_EQ(methods(windowCalls.mid(0, 3)),
              (QStringList{QStringLiteral("ensureInitialized"), QStringLiteral("setPreventClose"), QStringLiteral("setTitleBarStyle")}));
    EXPECT_EQ(windowCalls[1].arguments, QVariant(true));
    EXPECT_EQ(windowCalls[2].arguments.toMap().value(QStringLiteral("titleBarStyle")), QVariant(QStringLiteral("normal")));

    // The configuration request and the launch record reach the service.
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !service.clientLogs().isEmpty(); }, limitMs))
        << QJsonDocument(service.requests()).toJson().toStdString();
    bool configAsked = false;
    for (const QJsonValue& request : service.requests()) {
        configAsked |= request.toObject().value(QStringLiteral("path")).toString() == u"/api/app/config";
    }
    EXPECT_TRUE(configAsked);
    const QJsonObject batch = service.clientLogs().first().toObject().value(QStringLiteral("batch")).toObject();
    EXPECT_EQ(batch.value(QStringLiteral("reason")).toString(), QStringLiteral("launch"));
    EXPECT_TRUE(methods(trayCalls).contains(QStringLiteral("setContextMenu")));

    saveScreenshot(QStringLiteral("splash.png"));

    // Minimising without a tray keeps the window reachable: it is not hidden.
    engine->channel(QStringLiteral("window_manager")).sendEvent(QStringLiteral("minimize"));
    ASSERT_TRUE(QTest::qWaitFor([this]() { return methods(trayCalls).contains(QStringLiteral("isAvailable")); }, limitMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(methods(windowCalls).contains(QStringLiteral("hide")));

    // Closing with the VPN disconnected ends the program; the engine ends, and with it every
    // registered object, while Qt is still there.
    pressClose();
    engine.reset();
}

TEST_F(StartupFlow, AFailedStartUpShowsThePlainPageWhoseCloseEndsTheProgram)
{
    // The preferences file cannot be read (a folder stands in its place): the data package's
    // configuration fails.
    ASSERT_TRUE(QDir().mkpath(QDir(profile.path()).filePath(QStringLiteral("data/TavixVPN/preferences.json"))));
    start();
    ASSERT_TRUE(QTest::qWaitFor([this]() { return find(QStringLiteral("startupFailurePage")) != nullptr; }, limitMs));
    EXPECT_FALSE(find(QStringLiteral("startupFailureTitle"))->property("text").toString().isEmpty());
    EXPECT_FALSE(find(QStringLiteral("startupFailureMessage"))->property("text").toString().isEmpty());
    saveScreenshot(QStringLiteral("startup_failure.png"));
    pressClose();
    engine.reset();
}

}  // namespace
