// Developer overrides: the effective base, the accepted override forms, the start-up clean-up and
// the server switch; the override interceptor on the scripted transport (the loopback case runs
// in the token refresh tests).
#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/client/base/api_bases.h"
#include "data/src/repositories/source/remote/client/refresh_token_app_server_api_client.h"
#include "shared/testing/support/async_test.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/settle.h"
#include "data/testing/temp_preferences.h"

#include "shared/log/log.h"
#include "shared/testing/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// The member order matters: config is built from preferences.prefs, so preferences must come
// first, and it is destroyed last.
struct DevSetup {
    TempPreferences preferences;
    DevConfig config{preferences.prefs, Flavor::production};

    // Waits for both writes, so a caller may read the config directly afterwards. Both values are
    // overwritten on each call, and nothing is left from an earlier pair.
    void set(const QString& url, const QString& port)
    {
        await(config.setBaseUrl(url));
        await(config.setPort(port));
    }
};

TEST(DevConfigTest, EffectiveBaseUrl)
{
    struct Case {
        QString url;
        QString port;
        QString expected;
    };
    const QString prod = ApiBases::production();
    const QList<Case> cases{
        {"", "8443", prod},
        {"https://h.test/api/v2", "", "https://h.test/api/v2"},
        {"https://h.test/api/v2", "8443", "https://h.test:8443/api/v2"},
        {"https://h.test:9000/x", "abc", "https://h.test:9000/x"},
        {"https://h.test:9000/x", "443", "https://h.test/x"},
        {"http://127.0.0.1:8080/api", "", "http://127.0.0.1:8080/api"},
        {"http://localhost/api", "8081", "http://localhost:8081/api"},
        // Refused forms fall back to the flavor's base.
        {"http://h.test/api", "", prod},
        {"ftp://h.test/api", "", prod},
        {"not a url", "", prod},
    };
    DevSetup dev;
    for (const Case& c : cases) {
        dev.set(c.url, c.port);
        EXPECT_EQ(dev.config.effectiveBaseUrl(), c.expected) << c.url.toStdString() << " / " << c.port.toStdString();
        EXPECT_EQ(dev.config.baseUrlOverride(), c.url) << "stored unchanged";
    }
}

TEST(DevConfigTest, StartUpCleanUpRunsOnceInProduction)
{
    DevSetup dev;
    // In the production flavor this override equals the built-in base, so init() clears it and
    // sets the migrated flag.
    dev.set(ApiBases::production(), "");
    await(dev.config.init());
    EXPECT_EQ(dev.config.baseUrlOverride(), QString());
    EXPECT_TRUE(dev.preferences.prefs->getBoolParam(DevConfig::migratedKey));

    // The flag from the first init() is now set, so the same value survives a second one.
    dev.set(ApiBases::production(), "");
    await(dev.config.init());
    EXPECT_EQ(dev.config.baseUrlOverride(), ApiBases::production()) << "entered later, it stays";

    // With a port the override no longer equals the built-in base, so it is kept. The flag is set
    // all the same, which means the clean-up does not run later for this store.
    DevSetup withPort;
    withPort.set(ApiBases::production(), "8443");
    await(withPort.config.init());
    EXPECT_EQ(withPort.config.baseUrlOverride(), ApiBases::production());
    EXPECT_TRUE(withPort.preferences.prefs->getBoolParam(DevConfig::migratedKey));

    DevSetup develop;
    // A second config over the same store: set() writes through the setup's production config, and
    // developConfig reads the values back. In the develop flavor a production override is a real
    // choice, so init() neither clears it nor sets the flag.
    DevConfig developConfig(develop.preferences.prefs, Flavor::develop);
    develop.set(ApiBases::production(), "");
    await(developConfig.init());
    EXPECT_EQ(developConfig.baseUrlOverride(), ApiBases::production());
    EXPECT_FALSE(develop.preferences.prefs->getBoolParam(DevConfig::migratedKey));
}

TEST(DevConfigTest, LogSwitchAndServerSwitch)
{
    DevSetup dev;
    // Switched on first, so that the false below proves init() applied the stored setting.
    Log::setEnabled(true);
    await(dev.config.init());
    EXPECT_FALSE(Log::enabled()) << "off unless a developer switched it on";
    await(dev.config.setLogsEnabled(true));
    EXPECT_TRUE(Log::enabled());
    EXPECT_TRUE(dev.config.logsEnabled());

    // Leaving production stores the develop base as an override. Going back clears the override
    // instead of storing the production address.
    EXPECT_TRUE(dev.config.isUsingProdServer());
    EXPECT_EQ(await(dev.config.switchToOppositeServer()), ApiBases::develop());
    EXPECT_EQ(dev.config.baseUrlOverride(), ApiBases::develop());
    EXPECT_EQ(await(dev.config.switchToOppositeServer()), ApiBases::production());
    EXPECT_EQ(dev.config.baseUrlOverride(), QString());
    // The log switch is global to the process, so it is put back for the tests that follow.
    Log::resetForTesting();
}

TEST(DevBaseUrlInterceptorTest, OverrideAppliesAtTheNextRequest)
{
    ScriptedHttp http;
    DevSetup dev;
    // The config is a member of dev on the stack, so the shared pointer gets a deleter that does
    // nothing. dev is declared before the client and therefore outlives it.
    auto devConfig = std::shared_ptr<DevConfig>(&dev.config, [](DevConfig*) {});
    RefreshTokenAppServerApiClient client(nullptr, devConfig, Flavor::production);

    auto before = Started<QJsonValue>(client.request<QJsonValue>(RestMethod::get, QStringLiteral("/system/status")));
    settle(http.timers, [&]() { return before.done(); });
    EXPECT_EQ(http.transport->requests().last().uriText(), ApiBases::production() + QStringLiteral("/system/status"));

    // The same client is used again, which shows that the base is looked up for each request and
    // not fixed at construction. The request path is appended to the override's own path, /base.
    dev.set(QStringLiteral("https://h.test/base"), QStringLiteral("8443"));
    auto after = Started<QJsonValue>(client.request<QJsonValue>(RestMethod::get, QStringLiteral("/system/status")));
    settle(http.timers, [&]() { return after.done(); });
    EXPECT_EQ(http.transport->requests().last().uriText(), QStringLiteral("https://h.test:8443/base/system/status"));
}

}  // namespace
