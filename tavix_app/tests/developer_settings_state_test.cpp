/*
 * Checks the logic behind the developer settings page without any UI: what a save stores, when it
 * reloads the endpoints, how a bad address is turned down and what the log switch changes. The
 * tests share a real DevConfig over temporary preferences, a navigator that records snack bars and
 * an endpoint store that counts its reloads. A test stores the overrides first, then opens a
 * state, edits it, awaits the save and compares the state with the config.
 */
#include "tavix_app/app/dev/developer_settings_state.h"

#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/testing/recording_ui_navigator.h"
#include "tavix_app/app/endpoints/endpoint_store.h"

#include "data/src/dev/dev_config.h"
#include "data/testing/temp_preferences.h"

#include "shared/async/completion.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavix {
namespace {

// Counts reloads and can hold one open. Without a gate initialize() ends without suspending; with
// one it stays suspended until the test completes the gate.
class GatedEndpointStore final : public EndpointStore {
public:
    GatedEndpointStore() : EndpointStore(nullptr) {}  // only initialize is used here
    int initialized = 0;
    std::optional<Completion<>> gate;
    QCoro::Task<> initialize() override
    {
        ++initialized;
        if (gate) {
            // The copy lives in the coroutine frame; completing the original through gate still
            // resumes it.
            Completion<> wait = *gate;
            co_await wait;
        }
    }
};

class DeveloperSettingsStateTest : public ::testing::Test {
protected:
    DeveloperSettingsStateTest() { UiNavigator::install(navigator); }
    ~DeveloperSettingsStateTest() override
    {
        // Navigator and log switch are process-wide, so both are put back for the tests that
        // follow.
        UiNavigator::install(nullptr);
        Log::setEnabled(wasEnabled);
    }

    void store(const QString& url, const QString& port)
    {
        // Inside this namespace testing:: means tavix::testing; gtest needs the leading ::testing.
        testing::await(devConfig->setBaseUrl(url));
        testing::await(devConfig->setPort(port));
    }

    // The state gets a callback into the fixture and a raw pointer to endpoints, so it must not
    // outlive the test.
    std::unique_ptr<DeveloperSettingsState> open()
    {
        auto state = std::make_unique<DeveloperSettingsState>(
            DeveloperSettingsState::Services{devConfig, [this] { ++bumps; }});
        state->setEndpointStore(&endpoints);
        return state;
    }

    // Initialised first, so it holds the value from before the test touches the log.
    bool wasEnabled = Log::enabled();
    testing::TempPreferences preferences;
    std::shared_ptr<DevConfig> devConfig = std::make_shared<DevConfig>(preferences.prefs, Flavor::production);
    std::shared_ptr<testing::RecordingUiNavigator> navigator = std::make_shared<testing::RecordingUiNavigator>();
    GatedEndpointStore endpoints;
    int bumps = 0;
};

TEST_F(DeveloperSettingsStateTest, SavingStoresTrimmedTextsAndReloadsOnlyWhenAnOverrideWasRemoved)
{
    struct Case {
        const char* name;
        QString storedUrl;
        QString typedUrl;
        QString typedPort;
        QString expectedUrl;
        QString expectedPort;
        int reloads;
        QString effectiveBase;  // "" for the flavour's own base
    };
    // A reload is expected only where a stored URL becomes empty; replacing one URL by another
    // gives 0. The port "80a" is stored as typed, yet the effective address keeps 9000.
    const QList<Case> cases{
        {"removing the override", "https://a.example", "", "", "", "", 1, ""},
        {"empty stays empty", "", "  ", "", "", "", 0, ""},
        {"blanks trimmed, whole port used", "", "  https://b.example  ", " 8443 ", "https://b.example", "8443", 0,
         "https://b.example:8443"},
        {"letters in the port keep the URL's own", "", "https://b.example:9000", "80a", "https://b.example:9000", "80a",
         0, "https://b.example:9000"},
        {"loopback over http", "https://a.example", "http://127.0.0.1:8080", "", "http://127.0.0.1:8080", "", 0,
         "http://127.0.0.1:8080"},
    };
    for (const Case& c : cases) {
        // Each row starts with port 1. In "empty stays empty" that port is removed and the count
        // stays 0, so dropping the port alone reloads nothing.
        store(c.storedUrl, QStringLiteral("1"));
        // The rows share one fixture, so the counts start again for each.
        endpoints.initialized = 0;
        navigator->snackBars.clear();
        auto state = open();
        state->setUrl(c.typedUrl);
        state->setPort(c.typedPort);
        testing::await(state->saveServerSettingsAsync());
        EXPECT_EQ(devConfig->baseUrlOverride(), c.expectedUrl) << c.name;
        EXPECT_EQ(devConfig->portOverride(), c.expectedPort) << c.name;
        EXPECT_EQ(endpoints.initialized, c.reloads) << c.name;
        EXPECT_EQ(navigator->snackBars, QStringList{DeveloperSettingsState::savedText}) << c.name;
        if (!c.effectiveBase.isEmpty()) {
            EXPECT_EQ(devConfig->effectiveBaseUrl(), c.effectiveBase) << c.name;
        }
        // Opened again, the page shows what is stored.
        EXPECT_EQ(open()->url(), c.expectedUrl) << c.name;
        EXPECT_EQ(open()->port(), c.expectedPort) << c.name;
    }
}

TEST_F(DeveloperSettingsStateTest, AnAddressTheClientWouldIgnoreIsNotStoredAndTheTextStays)
{
    store(QStringLiteral("https://a.example"), QStringLiteral("443"));
    auto state = open();
    for (const QString& typed : {QStringLiteral("http://api.example"), QStringLiteral("not a url"),
                                 QStringLiteral("ftp://a.example")}) {
        state->setUrl(typed);
        // The port is edited too, to show that a refused URL holds back both fields.
        state->setPort(QStringLiteral("9"));
        testing::await(state->saveServerSettingsAsync());
        EXPECT_EQ(state->urlError(), DeveloperSettingsState::refusedUrlText) << typed.toStdString();
        EXPECT_EQ(state->url(), typed);
        EXPECT_EQ(devConfig->baseUrlOverride(), QStringLiteral("https://a.example"));
        EXPECT_EQ(devConfig->portOverride(), QStringLiteral("443"));
    }
    EXPECT_TRUE(navigator->snackBars.isEmpty());
    state->setUrl(QStringLiteral("https://c.example"));
    EXPECT_TRUE(state->urlError().isEmpty());  // editing clears the message
}

// Removing a stored URL is the path that reloads, so the save can be held at the gate while its
// state is destroyed.
TEST_F(DeveloperSettingsStateTest, ClosedBeforeTheSaveEndsTheSaveCompletesWithoutSnackBar)
{
    store(QStringLiteral("https://a.example"), {});
    endpoints.gate.emplace();
    auto state = open();
    state->setUrl({});
    QCoro::Task<> saving = state->saveServerSettingsAsync();
    bool done = false;
    // Task and flag are parameters because those are kept in the coroutine frame; captures would
    // die with the temporary lambda.
    auto finished = [](QCoro::Task<> task, bool& flag) -> QCoro::Task<> {
        co_await task;
        flag = true;
    }(std::move(saving), done);
    // Lets the save run on before the state goes.
    QCoreApplication::processEvents();
    state.reset();
    endpoints.gate->complete();
    testing::await(std::move(finished));
    EXPECT_TRUE(done);
    // The removal was stored even though the page closed before the save ended.
    EXPECT_EQ(devConfig->baseUrlOverride(), QString());
    EXPECT_TRUE(navigator->snackBars.isEmpty());
}

TEST_F(DeveloperSettingsStateTest, TheLogSwitchShowsAtOnceThenStoresAndRaisesTheMenuRevision)
{
    auto state = open();
    EXPECT_FALSE(state->logsEnabled());
    for (bool on : {true, false}) {
        const int before = bumps;
        // QCoro tasks start at once, so the first part of the toggle has already run when this
        // returns.
        QCoro::Task<> toggling = state->toggleLogsAsync(on);
        EXPECT_EQ(state->logsEnabled(), on);  // before the store is written
        testing::await(std::move(toggling));
        EXPECT_EQ(devConfig->logsEnabled(), on);
        EXPECT_EQ(Log::enabled(), on);
        EXPECT_EQ(bumps, before + 1);
    }
}

}  // namespace
}  // namespace tavix
