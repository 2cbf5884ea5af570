// The endpoint catalog and the API base failover over scripted mirrors and pings.
#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/endpoint_repository_impl.h"
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"
#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/testing/catalog_signer.h"
#include "data/testing/temp_preferences.h"

#include "shared/async/completion.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tavix {
namespace {

using testing::await;
using testing::CatalogSigner;
using testing::Started;

// The fake clock starts at the beginning of 2026, so these two dates lie on either side of it: one
// for valid catalogs, one for expired ones.
const QString future = QStringLiteral("2027-01-01T00:00:00Z");
const QString past = QStringLiteral("2025-06-01T00:00:00Z");
const QString mirrorA = QStringLiteral("https://mirror-a.example/endpoints.json");
const QString mirrorB = QStringLiteral("https://mirror-b.example/endpoints.json");
// The failover works with bases that end in /api, while the catalog and the built-in settings hold
// bare origins. Tests compare against these full forms.
const QString productionBase = QStringLiteral("https://my.tavix.example/api");
const QString apiHostBase = QStringLiteral("https://api.tavix.example/api");

// Mirrors answer from a table; pings wait until the test settles them or their token is
// cancelled, as the real pings do.
class ScriptedRemote : public EndpointRemoteDataSource {
public:
    using EndpointRemoteDataSource::EndpointRemoteDataSource;

    // A mirror without an entry yields an empty optional, the same result as a failed download.
    QMap<QString, std::optional<QString>> mirrorTexts;
    QStringList downloads;
    QStringList pings;
    // Overwritten by each ping; tests use it to see whether the search cancelled its probes.
    std::shared_ptr<CancelToken> lastToken;

    QCoro::Task<std::optional<QString>> download(QUrl url) override
    {
        downloads << url.toString();
        co_return mirrorTexts.value(url.toString());
    }

    // The completion is shared by the waiting table, the cancel handler and this coroutine, and
    // the first of answer or cancel decides the result. A cancel may still follow an answer, so
    // completing it twice has to be harmless.
    QCoro::Task<bool> ping(QString base, std::shared_ptr<CancelToken> token) override
    {
        pings << base;
        lastToken = token;
        Completion<bool> result;
        // Answers are remembered, so a base that was settled once replies at once in a later
        // search round.
        if (answers.contains(base)) {
            result.complete(answers.value(base));
        } else {
            waiting.insert(base, result);
        }
        // The token is sender and context at the same time, so the connection ends with it.
        QObject::connect(token.get(), &CancelToken::cancelled, token.get(), [result]() mutable { result.complete(false); });
        // A signal sent before the connection was made is not repeated. Without this check a ping
        // started with an already cancelled token would wait forever.
        if (token->isCancelled()) {
            result.complete(false);
        }
        const bool healthy = co_await result;
        // Counted after the wait is over, so a test can tell a ping that has really finished from
        // one that was merely told to stop.
        ++ended;
        co_return healthy;
    }

    void answer(const QString& base, bool healthy)
    {
        // Stored before the waiters resume, so a ping they trigger for the same base finds the
        // answer and does not queue up again. The loop below runs over a copy of the waiters,
        // which keeps it valid if the table changes meanwhile.
        answers.insert(base, healthy);
        for (Completion<bool> waiter : waiting.values(base)) {
            waiter.complete(healthy);
        }
        waiting.remove(base);
    }

    int ended = 0;

private:
    QMap<QString, bool> answers;
    // Holds several entries per base, because more than one ping for it may be pending at the same
    // time.
    QMultiMap<QString, Completion<bool>> waiting;
};

// Keeps the signer, clock, preferences and connectivity for the whole test, while the services
// above them can be rebuilt. Those shared members are declared first, so they exist when the
// constructor calls build() and are destroyed after the services.
class EndpointCatalogTest : public ::testing::Test {
protected:
    EndpointCatalogTest()
    {
        Log::setEnabled(false);
        build();
    }
    ~EndpointCatalogTest() override { Log::resetForTesting(); }

    // Acts like an application restart: services are new and hold nothing in memory, but the
    // stored preferences and the clock time carry over. It also replaces the scripted remote, so
    // its recorded downloads, pings and answers start empty.
    void build(Flavor flavor = Flavor::production)
    {
        // The main key belongs to the fixture's signer, so a catalog signed by another
        // CatalogSigner fails verification.
        remote = std::make_shared<ScriptedRemote>(
            EndpointTrustedKeys({{QStringLiteral("main"), signer.publicKeyBase64()}, {QStringLiteral("reserve"), QString()}}), clock);
        local = std::make_shared<EndpointLocalDataSource>(prefs.prefs);
        devConfig = std::make_shared<DevConfig>(prefs.prefs, flavor);
        repository = std::make_shared<EndpointRepositoryImpl>(
            local, devConfig, remote, connectivity, clock,
            EndpointBuiltIns{{mirrorA, mirrorB}, QStringLiteral("https://my.tavix.example"), QStringLiteral("https://t.me/bot"), flavor});
        // The extra origins are deliberately untidy: one has spaces around it, the other repeats
        // the production origin. After trimming, adding /api and dropping the duplicate, two
        // candidates remain.
        failover = std::make_shared<ApiFailoverService>(repository, local, remote, connectivity, productionBase,
                                                        QStringList{QStringLiteral(" https://api.tavix.example "),
                                                                    QStringLiteral("https://my.tavix.example")});
    }

    // Signs a payload with the fixture's key. The api argument is raw JSON and extra holds further
    // raw members for the payload, so tests can pass malformed or additional content.
    QString envelope(qint64 version, const QString& expires = future, const QString& api = QStringLiteral(R"(["https://alt1.example"])"),
                     const QString& extra = {})
    {
        return signer.envelope(CatalogSigner::payload(version, expires, api, extra));
    }

    // Runs the event loop until the condition holds, for at most five seconds, so coroutines and
    // queued signals can progress. A timeout is recorded as a failure and control returns to the
    // calling test.
    void waitFor(const std::function<bool()>& condition)
    {
        ASSERT_TRUE(QTest::qWaitFor(condition, 5000));
    }

    CatalogSigner signer;
    testing::FakeTimerService clock;
    testing::TempPreferences prefs;
    std::shared_ptr<testing::FakeConnectivityChecker> connectivity = std::make_shared<testing::FakeConnectivityChecker>();
    std::shared_ptr<ScriptedRemote> remote;
    std::shared_ptr<EndpointLocalDataSource> local;
    std::shared_ptr<DevConfig> devConfig;
    std::shared_ptr<EndpointRepositoryImpl> repository;
    std::shared_ptr<ApiFailoverService> failover;
};

TEST_F(EndpointCatalogTest, ImportAcceptsANewerCatalogAndStoresItsText)
{
    const QString text = envelope(5);
    EXPECT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(text))));
    EXPECT_EQ(local->manifest(), text);
    // An import counts as a check, so the time until the next refresh is measured from here.
    EXPECT_EQ(local->manifestCheckedAt(), clock.now().toMSecsSinceEpoch());
    // The repository returns the plain origin; /api is added by the failover service.
    EXPECT_EQ(repository->api(), QList<QUrl>{QUrl(QStringLiteral("https://alt1.example"))});
}

TEST_F(EndpointCatalogTest, ImportOfTheHeldCatalogAnswersTrueWithoutWritingAndOlderOrEqualOnesAreRefused)
{
    const QString text = envelope(5);
    ASSERT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(text))));
    const auto checkedAt = local->manifestCheckedAt();
    // Moves the time on, so that a second write of the check time would show up as a different
    // value.
    clock.advance(std::chrono::minutes(1));
    EXPECT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(text))));
    EXPECT_EQ(local->manifestCheckedAt(), checkedAt);

    // Version 5 again, but with other content: an equal version is accepted only if the text is
    // the one already held. The next line covers a lower version.
    EXPECT_FALSE(await(repository->importCode(CatalogSigner::recoveryCode(envelope(5, future, QStringLiteral(R"(["https://other.example"])"))))));
    EXPECT_FALSE(await(repository->importCode(CatalogSigner::recoveryCode(envelope(4)))));
    EXPECT_EQ(local->manifest(), text);
}

TEST_F(EndpointCatalogTest, ImportRefusesExpiredTamperedAndGarbledCodesAndKeepsTheCatalog)
{
    ASSERT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(envelope(2)))));
    const auto held = repository->heldManifest();
    // Has its own key pair, so its catalog is refused even though version 9 is far above the held
    // version 2.
    CatalogSigner stranger;
    // Each code breaks something else: the expiry date, the signature, the Base64 characters, the
    // upper-case prefix and the envelope fields. Where a version is given it is above the held 2,
    // so the version rule is not the reason for the refusal. mid(7) cuts off the seven characters
    // of TAVIX1: so that only the prefix differs.
    const QStringList codes = {
        CatalogSigner::recoveryCode(envelope(3, past)),
        CatalogSigner::recoveryCode(stranger.envelope(CatalogSigner::payload(9, future))),
        QStringLiteral("TAVIX1:%%%"),
        QStringLiteral("tavix1:") + CatalogSigner::recoveryCode(envelope(7)).mid(7),
        CatalogSigner::recoveryCode(QStringLiteral("{\"not\":\"an envelope\"}")),
    };
    for (const auto& code : codes) {
        EXPECT_FALSE(await(repository->importCode(code))) << code.left(40).toStdString();
    }
    // Compared after the whole list, so no refused code may have replaced the catalog or dropped
    // it.
    EXPECT_EQ(repository->heldManifest(), held);
}

TEST_F(EndpointCatalogTest, CatalogIsOffWithADeveloperOverrideInTheDevelopFlavorOrWithoutKeys)
{
    // Saved straight to the preferences. The repository is not rebuilt, so it has to look at the
    // override on each call.
    await(prefs.prefs->saveSpParam(AppPreferences::devOverrideUrlKey, QStringLiteral("https://127.0.0.1:9000")));
    EXPECT_FALSE(repository->canImport());
    EXPECT_FALSE(await(repository->importCode(CatalogSigner::recoveryCode(envelope(5)))));
    // Starting up and refreshing must also stay off the network, not just refuse imports.
    await(repository->initialize());
    await(repository->refresh());
    EXPECT_TRUE(remote->downloads.isEmpty());

    // An override the developer settings refuse (plain http to another host) is not used,
    // so it does not turn the catalog off either.
    await(prefs.prefs->saveSpParam(AppPreferences::devOverrideUrlKey, QStringLiteral("http://example.com")));
    EXPECT_TRUE(repository->canImport());

    // The override is removed first, so the refusal below comes from the flavor alone.
    await(prefs.prefs->saveSpParam(AppPreferences::devOverrideUrlKey, QString()));
    build(Flavor::develop);
    EXPECT_FALSE(repository->canImport());

    build();
    EXPECT_TRUE(repository->canImport());
    // Uses the same store, config and production flavor as the repository that can import, so the
    // missing keys make the difference.
    EndpointRepositoryImpl keyless(local, devConfig, std::make_shared<ScriptedRemote>(EndpointTrustedKeys(), clock), connectivity,
                                   clock, EndpointBuiltIns{{mirrorA}, {}, {}, Flavor::production});
    EXPECT_FALSE(keyless.canImport());
}

TEST_F(EndpointCatalogTest, AStoredExpiredCatalogLoadsButContributesNothingAndIsRefreshed)
{
    // Written directly to the store, because an import would refuse an expired catalog.
    await(local->saveManifest(envelope(6, past)));
    // The check time is current, so age alone would not cause a refresh; the expiry does.
    await(local->saveManifestCheckedAt(clock.now().toMSecsSinceEpoch()));
    await(repository->initialize());
    // Stops the test here if nothing was loaded, since the next line dereferences the optional.
    ASSERT_TRUE(repository->heldManifest().has_value());
    EXPECT_EQ(repository->heldManifest()->version, 6);
    EXPECT_FALSE(repository->isManifestValid());
    // The expired catalog is held, but its addresses are not used and the panel falls back to the
    // built-in origin.
    EXPECT_TRUE(repository->api().isEmpty());
    EXPECT_EQ(repository->panelOrigin(), QStringLiteral("https://my.tavix.example"));
    // One download for each of the two built-in mirrors. The refresh may still be under way when
    // initialize() returns, hence the wait.
    waitFor([&] { return remote->downloads.size() == 2; });
}

TEST_F(EndpointCatalogTest, FreshnessDecidesWhetherStartUpRefreshes)
{
    struct Case {
        const char* name;
        qint64 checkedAgoMs;
        bool refreshes;
    };
    // The limit is inclusive: exactly 21,600,000 ms, six hours, already refreshes. A check time
    // ahead of the clock counts as stale, otherwise a clock once set wrong could hold back
    // refreshes for a long time.
    const Case cases[] = {
        {"checked an hour ago", 3'600'000, false},
        {"checked six hours ago", 21'600'000, true},
        {"checked a minute in the future", -60'000, true},
    };
    for (const auto& c : cases) {
        build();
        remote->downloads.clear();
        await(local->saveManifest(envelope(6)));
        // Subtracting the negative age of the last row gives a time one minute ahead of the clock.
        await(local->saveManifestCheckedAt(clock.now().toMSecsSinceEpoch() - c.checkedAgoMs));
        await(repository->initialize());
        // Gives a refresh started in the background the chance to reach its first download.
        // Without this, the row that expects none could pass too early.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(!remote->downloads.isEmpty(), c.refreshes) << c.name;
    }
}

TEST_F(EndpointCatalogTest, ATamperedStoredCatalogIsIgnoredAndLeftInTheStore)
{
    QString text = envelope(6);
    // Puts extra characters in front of the payload, so the signed bytes change while the envelope
    // remains readable JSON.
    text.replace(QStringLiteral("\"payload\":\""), QStringLiteral("\"payload\":\"eyJ2"));
    await(local->saveManifest(text));
    await(repository->initialize());
    // The bad text is neither held nor deleted, and initialize() completes without an error.
    EXPECT_FALSE(repository->heldManifest().has_value());
    EXPECT_EQ(local->manifest(), text);
}

TEST_F(EndpointCatalogTest, RefreshTakesTheHighestVersionAndTheFirstMirrorOnATie)
{
    // The first mirror has the lower version, so the result of 9 shows that the version counts
    // before the mirror order.
    remote->mirrorTexts[mirrorA] = envelope(7);
    remote->mirrorTexts[mirrorB] = envelope(9);
    await(repository->refresh());
    EXPECT_EQ(repository->heldManifest()->version, 9);

    // The store still contains version 9 from above, but the new repository has not run
    // initialize() and does not hold it. It therefore does not block the next catalogs, which have
    // the same version.
    build();
    const QString first = envelope(9, future, QStringLiteral(R"(["https://first.example"])"));
    remote->mirrorTexts[mirrorA] = first;
    remote->mirrorTexts[mirrorB] = envelope(9, future, QStringLiteral(R"(["https://second.example"])"));
    await(repository->refresh());
    EXPECT_EQ(local->manifest(), first);
}

TEST_F(EndpointCatalogTest, RefreshSkipsBrokenMirrorsAndAddsTheHeldCatalogsMirrors)
{
    // Besides its API origin, this catalog lists mirror.example.net, the third mirror used below.
    ASSERT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(envelope(3)))));
    remote->mirrorTexts[mirrorA] = std::nullopt;  // failed download
    remote->mirrorTexts[mirrorB] = QStringLiteral("not json");
    remote->mirrorTexts[QStringLiteral("https://mirror.example.net/endpoints.json")] = envelope(4);
    await(repository->refresh());
    // Two built-in mirrors plus the one from the held catalog. A failed download and unreadable
    // text do not stop the others from being used.
    EXPECT_EQ(remote->downloads.size(), 3);
    EXPECT_EQ(repository->heldManifest()->version, 4);
}

TEST_F(EndpointCatalogTest, AMirrorServingTheHeldCatalogPostponesTheNextRefresh)
{
    const QString text = envelope(3);
    ASSERT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(text))));
    // Seven hours is beyond the six-hour limit, so the held catalog is due for a check.
    clock.advance(std::chrono::hours(7));
    remote->mirrorTexts[mirrorA] = text;
    await(repository->refresh());
    // The version is not newer, but an identical text confirms the held catalog, and the check
    // time moves to now.
    EXPECT_EQ(local->manifestCheckedAt(), clock.now().toMSecsSinceEpoch());

    // Taken before the clock moves on, so an unwanted update would differ by an hour.
    const qint64 checked = clock.now().toMSecsSinceEpoch();
    clock.advance(std::chrono::hours(1));
    remote->mirrorTexts[mirrorA] = envelope(2);  // older: no confirmation
    await(repository->refresh());
    EXPECT_EQ(local->manifestCheckedAt(), checked);
}

TEST_F(EndpointCatalogTest, OfflineRefreshDownloadsNothing)
{
    connectivity->setOnline(false);
    await(repository->refresh());
    EXPECT_TRUE(remote->downloads.isEmpty());
    // No check time is written, so an attempt made offline does not pass for a recent check.
    EXPECT_FALSE(local->manifestCheckedAt().has_value());
}

TEST_F(EndpointCatalogTest, PanelOriginComesFromTheValidCatalog)
{
    ASSERT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(
        envelope(3, future, QStringLiteral(R"(["https://alt1.example"])"), QStringLiteral(R"("panel":["https://panel.example:8443/"])"))))));
    // The trailing slash is removed and the explicit port is kept. The Telegram link still comes
    // from the built-in settings.
    EXPECT_EQ(repository->panelOrigin(), QStringLiteral("https://panel.example:8443"));
    EXPECT_EQ(repository->telegramUrl(), QUrl(QStringLiteral("https://t.me/bot")));
}

TEST_F(EndpointCatalogTest, CandidatesPutTheCatalogFirstAndDropDuplicates)
{
    EXPECT_EQ(failover->candidates(), (QStringList{productionBase, apiHostBase}));
    // The second entry has a trailing slash, but becomes the same base as the built-in API host.
    // It keeps its earlier place from the catalog and is not repeated, so production moves to the
    // end.
    ASSERT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(
        envelope(3, future, QStringLiteral(R"(["https://alt1.example", "https://api.tavix.example/"])"))))));
    EXPECT_EQ(failover->candidates(), (QStringList{QStringLiteral("https://alt1.example/api"), apiHostBase, productionBase}));
    EXPECT_TRUE(failover->enabled());
}

TEST_F(EndpointCatalogTest, CurrentIsTheStoredBaseOnlyWhileItIsACandidate)
{
    EXPECT_EQ(failover->current(), productionBase);
    // Saved directly, without a search; the running service picks it up on the next call to
    // current().
    await(local->saveLastApiEndpoint(apiHostBase));
    EXPECT_EQ(failover->current(), apiHostBase);
    await(local->saveLastApiEndpoint(QStringLiteral("https://alt1.example/api")));  // its catalog is not held
    // The stored base is ignored, not used blindly, once no held catalog or built-in origin lists
    // it.
    EXPECT_EQ(failover->current(), productionBase);
}

TEST_F(EndpointCatalogTest, ConcurrentRecoveriesShareOneSearchAndTheEarliestHealthyAnswerWins)
{
    // Adds alt1.example as a candidate, so that two bases compete in the search.
    ASSERT_TRUE(await(repository->importCode(CatalogSigner::recoveryCode(envelope(3)))));
    QSignalSpy changes(&failover->changes(), &ApiBaseChanges::changed);
    // The VPN has to be known to be off, otherwise the found base would not be stored as checked
    // below.
    failover->updateVpnState(false);
    Started<std::optional<QString>> first(failover->recover(productionBase));
    Started<std::optional<QString>> second(failover->recover(productionBase));
    // Two pings and not four: the second call joins the running search. The production base is
    // left out of this round because the callers reported it as failed.
    waitFor([&] { return remote->pings.size() == 2; });
    EXPECT_EQ(remote->pings, (QStringList{QStringLiteral("https://alt1.example/api"), apiHostBase}));

    remote->answer(apiHostBase, true);  // listed second, answers first
    waitFor([&] { return first.done() && second.done(); });
    EXPECT_EQ(first.value(), apiHostBase);
    EXPECT_EQ(second.value(), apiHostBase);
    // The winner's result cancels the shared search, and the ping to alt1.example, which never got
    // an answer, has ended by the time the callers resume.
    EXPECT_TRUE(remote->lastToken->isCancelled());
    EXPECT_EQ(remote->ended, 2) << "the losing ping ends with the search";
    EXPECT_EQ(failover->current(), apiHostBase);
    // The change signal may arrive after the callers have their result, so it is waited for. Two
    // recoveries cause one signal.
    waitFor([&] { return changes.size() == 1; });
    EXPECT_EQ(local->lastApiEndpoint(), apiHostBase);

    // Requests still on the old base move to the new one without a new search.
    EXPECT_EQ(await(failover->recover(productionBase)), apiHostBase);
    // The count is unchanged: the current base already differs from the failed one, so recover()
    // returns it without asking.
    EXPECT_EQ(remote->pings.size(), 2);
}

TEST_F(EndpointCatalogTest, WithoutAnAnswerTheCatalogIsRefreshedAndEveryCandidatePingedAgain)
{
    failover->updateVpnState(false);
    Started<std::optional<QString>> found(failover->recover(productionBase));
    // The API host is pinged alone, as the production base was reported as failed.
    waitFor([&] { return remote->pings.size() == 1; });
    remote->answer(apiHostBase, false);
    // One ping from the first round plus two from the second, which includes the failed base. The
    // API host replies at once with its remembered refusal, while production still waits.
    waitFor([&] { return remote->pings.size() == 3; });
    // Both built-in mirrors were asked between the rounds. They have no scripted text, so the
    // candidates stay the same.
    EXPECT_EQ(remote->downloads.size(), 2);
    remote->answer(productionBase, true);  // the failed base itself may win the second round
    waitFor([&] { return found.done(); });
    EXPECT_EQ(found.value(), productionBase);
}

TEST_F(EndpointCatalogTest, ABaseFoundWhileTheVpnStateIsUnknownActiveOrChangingIsNotStored)
{
    // before sets the VPN state ahead of the search; during changes it while the ping is still
    // unanswered.
    struct Case {
        const char* name;
        std::function<void(ApiFailoverService&)> before;
        std::function<void(ApiFailoverService&)> during;
    };
    // The last row ends in the same state it began with, off, and the base is still not stored.
    // Comparing the state at the start and at the end would miss this, so any change during the
    // search has to count.
    const Case cases[] = {
        {"no VPN report yet", [](ApiFailoverService&) {}, [](ApiFailoverService&) {}},
        {"VPN active", [](ApiFailoverService& f) { f.updateVpnState(true); }, [](ApiFailoverService&) {}},
        {"VPN changed during the search", [](ApiFailoverService& f) { f.updateVpnState(false); },
         [](ApiFailoverService& f) { f.updateVpnState(true); }},
        {"VPN on and off again during the search", [](ApiFailoverService& f) { f.updateVpnState(false); },
         [](ApiFailoverService& f) {
             f.updateVpnState(true);
             f.updateVpnState(false);
         }},
    };
    for (const auto& c : cases) {
        // Starts each row with a service that has had no VPN report and has no base selected by
        // the previous row.
        build();
        c.before(*failover);
        Started<std::optional<QString>> found(failover->recover(productionBase));
        waitFor([&] { return remote->pings.size() == 1; });
        c.during(*failover);
        remote->answer(apiHostBase, true);
        waitFor([&] { return found.done(); });
        EXPECT_EQ(found.value(), apiHostBase) << c.name;
        // The base is used for the running session but kept out of the store, since it may be
        // reachable only through the VPN.
        EXPECT_EQ(failover->current(), apiHostBase) << c.name;
        EXPECT_EQ(local->lastApiEndpoint(), QString()) << c.name;
    }
}

TEST_F(EndpointCatalogTest, DestroyingTheServiceEndsItsProbesAndItsSearch)
{
    failover->updateVpnState(false);
    Started<std::optional<QString>> found(failover->recover(productionBase));
    waitFor([&] { return remote->pings.size() == 1; });
    // Dropped while the ping is unanswered, so the waiting caller depends on the destructor to end
    // the search.
    failover.reset();
    waitFor([&] { return found.done(); });
    // The caller gets an empty result instead of waiting forever, and the ping ends through its
    // token.
    EXPECT_EQ(found.value(), std::nullopt);
    EXPECT_EQ(remote->ended, 1);
    EXPECT_EQ(remote->downloads.size(), 0) << "no second round after the service is gone";
}

TEST_F(EndpointCatalogTest, OfflineRecoveryFindsNothingAndAFailingCheckCountsAsOnline)
{
    connectivity->setOnline(false);
    EXPECT_EQ(await(failover->recover(productionBase)), std::nullopt);
    EXPECT_TRUE(remote->pings.isEmpty());
    // The checker is still set to offline, so a true result can come only from the handling of its
    // failure. A broken check thus does not prevent a recovery.
    connectivity->throws = true;
    EXPECT_TRUE(await(failover->hasNetwork()));
}

TEST_F(EndpointCatalogTest, VerifyAfterImportSelectsTheBaseThatAnswers)
{
    failover->updateVpnState(false);
    Started<bool> verified(failover->verifyAfterImport());
    // No base has been reported as failed here, so production is pinged as well, unlike in the
    // first round of recover().
    waitFor([&] { return remote->pings.size() == 2; });
    remote->answer(productionBase, false);
    remote->answer(apiHostBase, true);
    waitFor([&] { return verified.done(); });
    EXPECT_TRUE(verified.value());
    // Success means more than a reachable base: the one that answered also becomes the current
    // base.
    EXPECT_EQ(failover->current(), apiHostBase);
}

}  // namespace
}  // namespace tavix
