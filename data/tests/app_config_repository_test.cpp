/*
 * Runs the configuration repository over real preferences in a temporary place, with a fake clock
 * and a fetcher that answers at once or when the test says so. A fetch goes through the remote
 * source, becomes a domain configuration and is stored as one JSON record with its time and
 * context; readCached gives it back only while the context still matches. The later tests cover
 * that match, replies that overtake each other, damaged records and the reading rules of
 * AppConfigData.
 */
#include "data/src/repositories/model/app_config_data.h"
#include "data/src/repositories/source/app_config_repository_impl.h"
#include "data/src/repositories/source/remote/app_config_remote_data_source.h"
#include "data/testing/temp_preferences.h"
#include "shared/async/completion.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_format_error.h"
#include "shared/json/json_reader.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <deque>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::FakeTimerService;
using tavix::testing::Started;
using tavix::testing::TempPreferences;

namespace {

// Lets the event loop run until the task has finished (its preference writes land on a worker).
template <typename T>
void settle(const Started<T>& task)
{
    while (!task.done()) {
        // Blocks until an event arrives instead of spinning. It returns only if the task's
        // progress reaches this thread as events; a task whose gate was never completed would hang
        // here.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

QJsonObject parse(const char* json)
{
    return JsonReader::parseObject(QByteArray(json)).object();
}

// Answers each request when the test completes its gate, in any order.
class GatedFetcher final : public AppConfigFetcher {
public:
    QCoro::Task<AppConfigData> fetchConfig(AppConfigQuery query) override
    {
        // Recorded before any suspension, so a test can look at the query, and count the gates,
        // while the request is still open.
        queries.push_back(query);
        if (!gated) {
            co_return AppConfigData::fromJson(reply);
        }
        Completion<QJsonObject> gate;
        // The list keeps a copy that shares its state with the awaited one: completing gates[i]
        // resumes the request that added it. Gates are in the order the requests started.
        gates.push_back(gate);
        co_return AppConfigData::fromJson(co_await gate);
    }

    bool gated = false;
    // The life time is the one required field, so this is the smallest reply that can be read.
    QJsonObject reply = parse(R"({"config_ttl_sec": 600})");
    std::vector<Completion<QJsonObject>> gates;
    std::vector<AppConfigQuery> queries;
};

class AppConfigRepositoryTest : public ::testing::Test {
protected:
    AppConfigRepositoryTest()
    {
        // The two bases are passed as functions and read when needed, so a test can change devBase
        // or apiBase after this point. All members are initialised before this body runs,
        // including those declared further down.
        local = std::make_shared<AppConfigLocalDataSource>(
            temp.prefs, [this] { return devBase; }, [this] { return apiBase; }, flavor);
        repository = std::make_unique<AppConfigRepositoryImpl>(std::make_shared<AppConfigRemoteDataSource>(fetcher), local, clock);
    }

    std::optional<CachedAppConfig> fetch(std::optional<QString> deviceId = QStringLiteral("dev-1"))
    {
        // The outer value() takes the success side, so a failed fetch does not pass for an empty
        // result.
        return await(repository->fetch(42, std::move(deviceId), QStringLiteral("1.2.3"))).value();
    }
    // Uses the same build and version as fetch(), so a miss comes from what the test changed.
    std::optional<CachedAppConfig> cached(std::optional<QString> deviceId = QStringLiteral("dev-1"))
    {
        return await(repository->readCached(42, std::move(deviceId), QStringLiteral("1.2.3")));
    }
    // Needs a stored record: value() throws when nothing was cached.
    QJsonObject record() { return JsonReader::parseObject(temp.prefs->cachedAppConfig().value().toUtf8()).object(); }

    TempPreferences temp;
    FakeTimerService clock;
    Flavor flavor = Flavor::production;
    QString devBase = QStringLiteral("https://dev.example/api");
    QString apiBase = QStringLiteral("https://api.example/api");
    std::shared_ptr<GatedFetcher> fetcher = std::make_shared<GatedFetcher>();
    std::shared_ptr<AppConfigLocalDataSource> local;
    std::unique_ptr<AppConfigRepositoryImpl> repository;
};

TEST_F(AppConfigRepositoryTest, MinimalReplyAndItsCacheRecord)
{
    const auto result = fetch();
    ASSERT_TRUE(result);
    const RemoteAppConfig& config = result->config;
    EXPECT_EQ(config.update, AppUpdateConfig{});
    // A reply without "logs" leaves logging off, while an empty "logs" object turns it on, as the
    // reading rules below show.
    EXPECT_EQ(config.logs, AppLogsConfig{});  // logging off with the defaults
    EXPECT_EQ(config.links, AppLinksConfig{});
    EXPECT_TRUE(config.features.isEmpty());
    EXPECT_EQ(config.ttl, std::chrono::seconds(600));
    EXPECT_EQ(config.logsOverrideUntil, std::nullopt);
    EXPECT_EQ(result->fetchedAt, clock.now());

    const QByteArray stored = temp.prefs->cachedAppConfig()->toUtf8();
    // The stored text is compared piece by piece, which fixes the order of the keys, the explicit
    // nulls and the filled-in defaults, not only the values.
    EXPECT_TRUE(stored.startsWith(R"({"config":{"update":{"status":"none","changelog":null,)")) << stored.constData();
    EXPECT_TRUE(stored.contains(R"("logs":{"enabled":false,"level":"error","batch_max_bytes":262144,)"));
    EXPECT_TRUE(stored.contains(R"("features":{},"config_ttl_sec":600,"logs_override_until":null},"fetched_at":"2026-01-01T00:00:00.000Z")"));
    EXPECT_TRUE(stored.contains(R"("context":{"platform":"windows","version":"1.2.3","build":42,"lang":"en","device_id":"dev-1","current_language":"en","base_url":"https://api.example/api","token_hash":"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})"));
    // Reading back must give an equal object, including the fetch time, so the stored form may not
    // lose any of it.
    EXPECT_EQ(cached(), result);
}

TEST_F(AppConfigRepositoryTest, QueryCarriesLanguageAndOptionalDeviceId)
{
    const std::pair<QString, QString> languages[] = {{QStringLiteral("de"), QStringLiteral("en")},
                                                     {QStringLiteral("DE"), QStringLiteral("en")},
                                                     {QStringLiteral("RU"), QStringLiteral("ru")},
                                                     {QStringLiteral("uk"), QStringLiteral("uk")},
                                                     {QString(), QStringLiteral("en")}};
    for (const auto& [stored, sent] : languages) {
        // Awaited so that the language is in place before the query is built. An unknown one falls
        // back to English, and case is ignored: "DE" gives "en", "RU" gives "ru".
        await(temp.prefs->saveLocalization(stored));
        fetch(std::nullopt);
        const AppConfigQuery& query = fetcher->queries.back();
        // Without a device id the entry is left out rather than sent empty, which leaves four. The
        // assertion also guards the indexed reads below.
        ASSERT_EQ(query.size(), 4u);
        EXPECT_EQ(query.at(0), std::make_pair(QStringLiteral("platform"), QVariant(QStringLiteral("windows"))));
        EXPECT_EQ(query.at(2), std::make_pair(QStringLiteral("build"), QVariant(qint64(42))));
        EXPECT_EQ(query.at(3).second.toString(), sent) << stored.toStdString();
    }
    EXPECT_EQ(cached(QStringLiteral("dev-1")), std::nullopt);  // written without a device id
    EXPECT_TRUE(cached(std::nullopt));
}

TEST_F(AppConfigRepositoryTest, RepliesInReverseOrderLeaveTheLaterInTheCache)
{
    fetcher->gated = true;
    Started<Either<std::optional<CachedAppConfig>>> first(repository->fetch(42, QStringLiteral("d"), QStringLiteral("1")));
    Started<Either<std::optional<CachedAppConfig>>> second(repository->fetch(42, QStringLiteral("d"), QStringLiteral("1")));
    // Both requests reach the fetcher before either is answered and without the event loop
    // running.
    ASSERT_EQ(fetcher->gates.size(), 2u);
    fetcher->gates[1].complete(parse(R"({"config_ttl_sec": 222})"));
    // The older request is answered a second later, so its reply has the later arrival time. A
    // cache that went by arrival would end with 111; the order in which the requests started must
    // decide, which keeps 222.
    clock.advance(std::chrono::seconds(1));
    fetcher->gates[0].complete(parse(R"({"config_ttl_sec": 111})"));
    settle(first);
    settle(second);
    // Losing the cache does not change what the caller gets: each one receives the reply to its
    // own request.
    EXPECT_EQ(first.value().value()->config.ttl, std::chrono::seconds(111));
    EXPECT_EQ(second.value().value()->config.ttl, std::chrono::seconds(222));
    EXPECT_EQ(record().value(QStringLiteral("config")).toObject().value(QStringLiteral("config_ttl_sec")).toInt(), 222);
}

TEST_F(AppConfigRepositoryTest, ContextChangeDuringTheRequestYieldsNothing)
{
    fetch();
    const QString before = temp.prefs->cachedAppConfig().value();
    fetcher->gated = true;
    Started<Either<std::optional<CachedAppConfig>>> running(repository->fetch(42, QStringLiteral("dev-1"), QStringLiteral("1.2.3")));
    // The user changes while the request is open, so the context it started with no longer holds
    // when the reply arrives.
    ASSERT_TRUE(await(temp.prefs->saveAccessToken(QStringLiteral("signed-in"))));
    fetcher->gates[0].complete(parse(R"({"config_ttl_sec": 999})"));
    settle(running);
    // This is a success with nothing in it, not an error. The reply is neither returned nor
    // stored, and the earlier record stays as it was.
    EXPECT_EQ(running.value().value(), std::nullopt);
    EXPECT_EQ(temp.prefs->cachedAppConfig(), before);
}

TEST_F(AppConfigRepositoryTest, CacheIsBoundToUserLanguageAndBase)
{
    fetch();
    ASSERT_TRUE(cached());
    await(temp.prefs->saveAccessToken(QStringLiteral("token")));
    EXPECT_EQ(cached(), std::nullopt);  // written signed out
    fetch();
    ASSERT_TRUE(cached());
    apiBase = QStringLiteral("https://other.example/api");
    // A mismatch only hides the record. With the base and the language put back, the same record
    // is found again without another fetch.
    EXPECT_EQ(cached(), std::nullopt);
    apiBase = QStringLiteral("https://api.example/api");
    await(temp.prefs->saveLocalization(QStringLiteral("ru")));
    EXPECT_EQ(cached(), std::nullopt);
    await(temp.prefs->saveLocalization(QStringLiteral("en")));
    // The record was written before this test saved any language, and it still matches: what
    // counts is the resolved language, not the stored setting.
    EXPECT_TRUE(cached());

    // A developer override in production, or another flavor, binds the cache to the developer base.
    await(temp.prefs->saveSpParam(AppPreferences::devOverrideUrlKey, QStringLiteral("https://dev.example")));
    EXPECT_EQ(cached(), std::nullopt);
    fetch();
    // The override setting only selects the developer base. The recorded address comes from the
    // devBase function, with its "/api", not from the text of the setting.
    EXPECT_EQ(record().value(QStringLiteral("context")).toObject().value(QStringLiteral("base_url")).toString(), devBase);
}

TEST_F(AppConfigRepositoryTest, UnreadableRecordsReadAsNothingAndStay)
{
    const char* records[] = {
        "not json",
        "[1]",
        R"({"config":{"config_ttl_sec":600},"fetched_at":"2026-01-01T00:00:00.000Z"})",
        R"({"config":{"config_ttl_sec":600.0},"fetched_at":"2026-01-01T00:00:00.000Z","context":CTX})",
        R"({"config":{"config_ttl_sec":0},"fetched_at":"2026-01-01T00:00:00.000Z","context":CTX})",
        R"({"config":{"config_ttl_sec":600},"fetched_at":"yesterday","context":CTX})",
        R"({"config":{"config_ttl_sec":600,"logs":{"enabled":"yes"}},"fetched_at":"2026-01-01T00:00:00.000Z","context":CTX})",
    };
    fetch();
    // The context is taken from a record just written, so every text with CTX matches the current
    // one and can be refused only for its own defect, such as a life time of 0 or a date that
    // cannot be read.
    const QString context =
        QString::fromUtf8(QJsonDocument(record().value(QStringLiteral("context")).toObject()).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(cached());
    for (const char* text : records) {
        const QString stored = QString::fromLatin1(text).replace(QStringLiteral("CTX"), context);
        await(temp.prefs->saveCachedAppConfig(stored));
        EXPECT_EQ(cached(), std::nullopt) << text;
        // Reading must not delete or rewrite a record it cannot use; the next successful fetch
        // replaces it.
        EXPECT_EQ(temp.prefs->cachedAppConfig(), stored);
    }
}

TEST(AppConfigData, ReadingRules)
{
    const AppConfigData emptyLogs = AppConfigData::fromJson(parse(R"({"config_ttl_sec": 60, "logs": {}})"));
    EXPECT_TRUE(emptyLogs.logs.enabled);
    EXPECT_EQ(emptyLogs.logs, AppLogsData{});

    const AppConfigData full = AppConfigData::fromJson(parse(R"({"config_ttl_sec": 60,
        "update": {"status": "required", "latest_build": 12.9, "store_url": "https://s"},
        "logs": {"level": "verbose", "batch_max_bytes": 1000.7},
        "links": {"sign_up": "https://u"}, "features": {"x": [1, {"y": null}]},
        "logs_override_until": "2030-05-01T10:00:00Z"})"));
    EXPECT_EQ(full.update.status, AppUpdateStatusData::requiredUpdate);
    // Fractions are cut off, not rounded: 12.9 gives 12, and 1000.7 gives 1000 below.
    EXPECT_EQ(full.update.latestBuild, 12);
    // An unknown level is not an error; it falls back to the default, as an unknown update status
    // does.
    EXPECT_EQ(full.logs.level, AppLogLevelData::error);
    EXPECT_EQ(full.logs.batchMaxBytes, 1000);
    EXPECT_EQ(full.links.signUp, QStringLiteral("https://u"));
    EXPECT_EQ(full.features.value(QStringLiteral("x")).toArray().size(), 2);
    EXPECT_EQ(full.logsOverrideUntil, QDateTime(QDate(2030, 5, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(AppConfigData::fromJson(parse(R"({"config_ttl_sec": 60, "update": {"status": "later"}})")).update.status,
              AppUpdateStatusData::none);
    EXPECT_TRUE(AppConfigData::fromJson(parse(R"({"config_ttl_sec": 60, "features": [1]})")).features.isEmpty());
    // An override date that cannot be read counts as absent, unlike "fetched_at", where a bad date
    // makes the whole record unreadable.
    EXPECT_FALSE(AppConfigData::fromJson(parse(R"({"config_ttl_sec": 60, "logs_override_until": "soon"})")).logsOverrideUntil);
    EXPECT_FALSE(AppConfigData::fromJson(parse(R"({"config_ttl_sec": 60, "logs_override_until": 5})")).logsOverrideUntil);

    // Round trip through the cache form.
    EXPECT_EQ(AppConfigData::fromJson(JsonReader::parseObject(full.toJson().toJson()).object()), full);

    // The life time is checked more strictly than the other numbers: it must be a positive integer
    // written as one, so even 600.0 is refused. The JSON is passed as text to keep that spelling.
    for (const char* ttl : {"0", "-5", "600.0", "\"600\"", "null"}) {
        const QByteArray json = QByteArray(R"({"config_ttl_sec": )") + ttl + "}";
        EXPECT_THROW(AppConfigData::fromJsonText(json), FormatError) << ttl;
    }
    EXPECT_THROW(AppConfigData::fromJson(parse(R"({})")), FormatError);
    for (const char* wrong : {R"({"config_ttl_sec": 60, "logs": {"enabled": "yes"}})",
                              R"({"config_ttl_sec": 60, "update": {"min_build": "3"}})",
                              R"({"config_ttl_sec": 60, "links": {"cabinet": 1}})",
                              R"({"config_ttl_sec": 60, "update": []})"}) {
        // A known field of the wrong type fails the whole reply. The leniency above is for unknown
        // words, fractions, override dates and "features".
        EXPECT_THROW(AppConfigData::fromJson(parse(wrong)), JsonFormatError) << wrong;
    }
}

}  // namespace
