/*
 * Runs the update check and the dialog actions built on it against a scripted configuration,
 * virtual time and a launcher that logs URLs. A test builds a fixture, whose constructor marks the
 * configuration as loaded, puts an update record into it and calls the service. Snoozes go through
 * the preference store and are read back from there, either as a changed check result or as the
 * list of stored keys. The dialog tests put UpdateActions on top of the same service, so one press
 * of a button is followed down to the store or the launcher.
 */
#include "tavix_app/app/logic/version_check_service.h"

#include "tavix_app/app/common_ui/update_actions.h"
#include "tavix_app/app/logic/dialog_session.h"

#include "data/testing/temp_preferences.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/url_launcher.h"
#include "tavix_app/testing/fake_app_config_source.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::await;
using tavix::testing::Started;

namespace {

// Records what it was asked to open; answers from a script (true, false, or "throw").
class RecordingUrlLauncher final : public UrlLauncher {
public:
    QCoro::Task<bool> canLaunch(QUrl) override { co_return true; }

    QCoro::Task<bool> launch(QUrl url) override
    {
        // Logged before the answer is looked at, so a launch that returns false or throws still
        // shows up in the expected URL list.
        opened.push_back(url.toString());
        const QString answer = answers.isEmpty() ? QStringLiteral("true") : answers.takeFirst();
        if (answer == u"throw") {
            throw std::runtime_error("no browser");
        }
        co_return answer == u"true";
    }

    QStringList answers;
    QStringList opened;
};

const QString website = QStringLiteral("https://site.example");

struct VersionFixture {
    VersionFixture() { config->initialized.complete(); }

    void setUpdate(AppUpdateStatus status, std::optional<QString> version, std::optional<qint64> build,
                   std::optional<QString> storeUrl = std::nullopt)
    {
        CachedAppConfig cached;
        cached.config.update.status = status;
        cached.config.update.latestVersion = std::move(version);
        cached.config.update.latestBuild = build;
        cached.config.update.storeUrl = std::move(storeUrl);
        config->setConfig(cached);
    }

    VersionCheckData check()
    {
        Started<VersionCheckData> running(service.check());
        timers.flush();
        return running.value();
    }

    tavix::testing::FakeTimerService timers;
    tavix::testing::TempPreferences prefs;
    std::shared_ptr<tavix::testing::FakeAppConfigSource> config = std::make_shared<tavix::testing::FakeAppConfigSource>();
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    // Declared last because its initialiser uses the config, store, timers and launcher above it;
    // members are built in declaration order and destroyed in reverse.
    VersionCheckService service{config, prefs.store, timers, launcher, nullptr, website};
};

struct SnoozeCase {
    const char* name;
    AppUpdateStatus status;
    std::optional<QString> version;
    std::optional<qint64> build;
    QString putOff;               // label put off; "" for none
    std::chrono::milliseconds ago;  // how long before the check
    VersionCheckResult result;
    std::optional<QString> label;
};

class VersionCheck : public ::testing::TestWithParam<SnoozeCase> {};

TEST_P(VersionCheck, ResultAndLabel)
{
    const SnoozeCase& c = GetParam();
    VersionFixture f;
    f.setUpdate(c.status, c.version, c.build);
    if (!c.putOff.isEmpty()) {
        // The snooze is stored first and the clock moved afterwards, so `ago` is the age of the
        // snooze at check time. At 24h - 1min the update is still hidden; at exactly 24h it is
        // offered again.
        await(f.service.ignoreSoftUpdate(c.putOff));
        f.timers.advance(c.ago);
    }
    const VersionCheckData data = f.check();
    EXPECT_EQ(data.result, c.result);
    // The version is reported even when no update is offered: the NoUpdateStatus row expects
    // "2.4.0" here but no label. A missing version reads as an empty string.
    EXPECT_EQ(data.latestVersion, c.version.value_or(QString()));
    EXPECT_EQ(data.latestLabel, c.label);
}

// The label is version plus build, and a snooze counts for that exact label: with "2.4.0+87" put
// off, build 88 gives "2.4.0+88" and is offered at once. A required update ignores the snooze
// altogether.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheck,
    ::testing::Values(
        SnoozeCase{"RequiredIgnoresSnooze", AppUpdateStatus::requiredUpdate, "2.4.0", 87, "2.4.0+87", 1min,
                   VersionCheckResult::forceUpdate, "2.4.0+87"},
        SnoozeCase{"OptionalSnoozedJustUnderADay", AppUpdateStatus::optional, "2.4.0", 87, "2.4.0+87", 24h - 1min,
                   VersionCheckResult::upToDate, std::nullopt},
        SnoozeCase{"OptionalAfterADayAgain", AppUpdateStatus::optional, "2.4.0", 87, "2.4.0+87", 24h,
                   VersionCheckResult::softUpdate, "2.4.0+87"},
        SnoozeCase{"NewerBuildNotSnoozed", AppUpdateStatus::optional, "2.4.0", 88, "2.4.0+87", 1min,
                   VersionCheckResult::softUpdate, "2.4.0+88"},
        SnoozeCase{"NoBuildLabelIsVersion", AppUpdateStatus::optional, "2.4.0", std::nullopt, "", 0ms,
                   VersionCheckResult::softUpdate, "2.4.0"},
        SnoozeCase{"NoVersionNeverSnoozed", AppUpdateStatus::optional, std::nullopt, std::nullopt, "", 0ms,
                   VersionCheckResult::softUpdate, ""},
        SnoozeCase{"NoUpdateStatus", AppUpdateStatus::none, "2.4.0", 87, "", 0ms, VersionCheckResult::upToDate,
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionCheckWait, NoConfigurationWithinFiveSecondsIsUpToDateAndCachedOneCounts)
{
    VersionFixture f;
    f.config->initialized = Completion<>();  // never loads

    Started<VersionCheckData> empty(f.service.check());
    // Stops at 4999 ms, where the check must still be waiting; the next millisecond reaches the
    // limit and ends it.
    f.timers.advance(5s - 1ms);
    EXPECT_FALSE(empty.done());
    f.timers.advance(1ms);
    EXPECT_EQ(empty.value(), VersionCheckData{});

    f.setUpdate(AppUpdateStatus::requiredUpdate, "3.0", std::nullopt);  // cached, but the load still hangs
    Started<VersionCheckData> cached(f.service.check());
    f.timers.advance(5s);
    // Running out of time does not itself mean "up to date": the decision is made from whatever
    // configuration is held at that moment.
    EXPECT_EQ(cached.value().result, VersionCheckResult::forceUpdate);
}

TEST(VersionCheckWait, FailedLoadGivesUpToDate)
{
    VersionFixture f;
    f.config->initialized = Completion<>();
    f.config->initialized.fail(std::make_exception_ptr(std::runtime_error("offline")));
    // The load error must not escape from check(); it ends in the same default result as a
    // configuration that never arrives.
    EXPECT_EQ(f.check(), VersionCheckData{});
}

TEST(VersionCheckSnooze, EmptyLabelStoresNothing)
{
    VersionFixture f;
    // An update without a version has an empty label, so putting it off must leave no keys behind.
    await(f.service.ignoreSoftUpdate(QString()));
    EXPECT_TRUE(f.prefs.store->keys().isEmpty());
}

struct StoreCase {
    const char* name;
    std::optional<QString> storeUrl;
    QStringList answers;
    QStringList opened;
};

class LaunchStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(LaunchStore, OpensTheStoreLinkOrTheWebSite)
{
    const StoreCase& c = GetParam();
    VersionFixture f;
    f.setUpdate(AppUpdateStatus::optional, "2.4.0", 87, c.storeUrl);
    f.launcher->answers = c.answers;
    // A launcher that throws must not make launchStore() throw, even when the fallback throws as
    // well.
    EXPECT_NO_THROW(await(f.service.launchStore()));
    EXPECT_EQ(f.launcher->opened, c.opened);
}

// The store link is used when it is https and has a host; "https:app" has the scheme but no host,
// so the web site opens instead. A failed launch falls back to the web site once: with two
// scripted throws, two URLs are logged and no third attempt follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchStore,
    ::testing::Values(
        StoreCase{"Https", "https://store.example/app", {}, {"https://store.example/app"}},
        StoreCase{"PlainHttp", "http://store.example/app", {}, {website}},
        StoreCase{"NoHost", "https:app", {}, {website}},
        StoreCase{"Missing", std::nullopt, {}, {website}},
        StoreCase{"NotOpened", "https://store.example/app", {"false"}, {"https://store.example/app", website}},
        StoreCase{"LauncherThrows", "https://store.example/app", {"throw"}, {"https://store.example/app", website}},
        StoreCase{"WebSiteFailsToo", "https://store.example/app", {"throw", "throw"}, {"https://store.example/app", website}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UpdateActionCase {
    const char* name;
    VersionCheckData data;
    bool later;                    // else update
    QStringList storedKeys;
    QStringList opened;
};

class UpdateDialogAction : public ::testing::TestWithParam<UpdateActionCase> {};

TEST_P(UpdateDialogAction, DoesItsWorkThenClosesTheDialog)
{
    const UpdateActionCase& c = GetParam();
    VersionFixture f;
    f.setUpdate(AppUpdateStatus::optional, "2.4.0", 87, "https://store.example/app");
    // The fixture owns the service, so the shared pointer gets a deleter that does nothing; the
    // default one would delete a member object. `actions` is declared after `f` and is therefore
    // gone before it.
    UpdateActions actions(std::shared_ptr<VersionCheckService>(&f.service, [](VersionCheckService*) {}));
    DialogSession dialog(DialogRequest{});
    const QString label = UpdateActions::versionLabel(QVariant::fromValue(c.data));
    await(c.later ? actions._later(label, &dialog) : actions._update(&dialog));
    // Sorted because the test does not depend on the store's key order; the rows list their keys
    // alphabetically.
    QStringList keys = f.prefs.store->keys();
    keys.sort();
    EXPECT_EQ(keys, c.storedKeys);
    EXPECT_EQ(f.launcher->opened, c.opened);
    EXPECT_TRUE(dialog.isClosed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDialogAction,
    ::testing::Values(
        UpdateActionCase{"LaterWithBuild", {VersionCheckResult::softUpdate, "2.4.0", "2.4.0+87"}, true,
                         {"soft_update_dismissed_at_ms", "soft_update_dismissed_version"}, {}},
        UpdateActionCase{"LaterWithEmptyLabelStoresNothing", {VersionCheckResult::softUpdate, "", ""}, true, {}, {}},
        UpdateActionCase{"Update", {VersionCheckResult::softUpdate, "2.4.0", "2.4.0+87"}, false, {},
                         {"https://store.example/app"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateDialogLabel, VersionAndBuildElseVersionElseEmpty)
{
    EXPECT_EQ(UpdateActions::versionLabel(QVariant::fromValue(VersionCheckData{VersionCheckResult::softUpdate, "2.4.0", "2.4.0+87"})),
              QStringLiteral("2.4.0+87"));
    EXPECT_EQ(UpdateActions::versionLabel(QVariant::fromValue(VersionCheckData{VersionCheckResult::softUpdate, "2.4.0", std::nullopt})),
              QStringLiteral("2.4.0"));
    // A variant holding another type gives an empty label instead of an error, and an empty label
    // stores no snooze.
    EXPECT_EQ(UpdateActions::versionLabel(QVariant(QStringLiteral("not the data"))), QString());
}

}  // namespace
