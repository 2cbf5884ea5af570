/*
 * Tests VpnStore over a service whose backend, engine, account, dialogs and timers are scripted. A
 * test sets up the harness, calls build() to load the service and put a store over it, starts an
 * operation as a Started flow, and calls settle() so that queued work runs before it checks the
 * result. Gates and a held engine stage stop an operation halfway, which lets a test act in
 * between. What reached the backend is read from the harness log, and what the user saw from its
 * feedback. Table tests call fresh() for each row, as state would otherwise carry over.
 */
#include "tavix_app/app/logic/vpn/vpn_store.h"

#include "shared/testing/support/async_test.h"
#include "shared/utils/formatters.h"
#include "tavix_app/testing/fake_vpn_account.h"
#include "tavix_app/testing/vpn_service_harness.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>

#include <stdexcept>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

// Works on its own copy of the server and replaces the whole name map, keyed by upper-case
// language code. The name search and the switch dialog depend on these translations.
ServerModel named(ServerModel server, QMap<QString, QString> names)
{
    server.country.names = std::move(names);
    return server;
}

// Keeps the order of the list, so a comparison checks the sequence as well as the members.
QList<qint64> ids(const QList<ServerModel>& servers)
{
    QList<qint64> result;
    for (const ServerModel& s : servers) {
        result << s.id;
    }
    return result;
}

// Builds a refusal with status 400 whose code sits under "message" in the general messages. Tests
// vary just the code to tell one refusal from another.
RemoteException refusedWith(const QString& code)
{
    ServerError body;
    body.generalMessages = QJsonObject{{QStringLiteral("message"), code}};
    return RemoteException(RemoteExceptionKind::serverDefined, 400, body);
}

// A store over the real facade and connection service, with a scripted backend and engine.
class VpnStoreTest : public ::testing::Test {
public:
    void SetUp() override { fresh(); }

    // A new backend: two free servers (Austria, Germany), one premium, one private.
    VpnServiceHarness& fresh()
    {
        // The store uses the service, and both use the harness, so they go in this order before
        // the harness is replaced. The account is replaced later for the same reason: the old
        // store held on to it.
        store.reset();
        service.reset();
        harness = std::make_unique<VpnServiceHarness>();
        harness->freeList = {named(VpnServiceHarness::server(1, 1, QStringLiteral("Austria")),
                                   {{QStringLiteral("EN"), QStringLiteral("Austria")}, {QStringLiteral("RU"), QStringLiteral("Австрия")}}),
                             named(VpnServiceHarness::server(2, 4, QStringLiteral("Germany")),
                                   {{QStringLiteral("EN"), QStringLiteral("Germany")}, {QStringLiteral("DE"), QStringLiteral("Deutschland")}})};
        harness->premiumList = {VpnServiceHarness::server(3, 2, QStringLiteral("Brazil"))};
        ServerModel canada = VpnServiceHarness::server(4, 3, QStringLiteral("Canada"));
        // Marks the server itself as private, which the quota display depends on; being in the
        // private list is a separate matter.
        canada.isPrivate = true;
        harness->privateList = {canada};
        account = std::make_unique<FakeVpnAccount>();
        sidebarOpened = 0;
        return *harness;
    }

    // The facade (once) with its data loaded, and a store over it.
    VpnStore& build(bool load = true)
    {
        // A service that already exists is kept, and its data is not loaded again. After
        // store.reset(), a second build() therefore puts a new store over the same running
        // service. With load set to false the service stays in its initial loading state.
        if (!service) {
            service = harness->make();
            if (load) {
                Started<> flow(service->initDataMainFlow());
                EXPECT_TRUE(flow.done());
            }
        }
        // The new store is constructed before the assignment destroys an old one, so a test that
        // must not have two stores at once resets the old one first.
        store = std::make_unique<VpnStore>(*service, *account, [this] { ++sidebarOpened; }, harness->feedback,
                                           harness->timers);
        // The first autorun is queued, so without this the store would be returned with nothing
        // copied from the service.
        settle();
        return *store;
    }

    // Lets the autorun's queued run happen.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    // The reference is valid until the next fresh(), which replaces the harness, so table tests
    // take it again in each round.
    VpnServiceHarness& h() { return *harness; }
    // The word "auto" in the filter matters: "connect" alone would also match the "disconnect"
    // entries.
    QStringList connects() const { return harness->log.filter(QStringLiteral("connect auto")); }

    // Connects through the store and settles.
    void connectNow()
    {
        // An assertion that fails here ends this helper and not the calling test.
        Started<> tap(store->actionConnectVpn());
        settle();
        ASSERT_TRUE(tap.done());
        ASSERT_EQ(store->stateVpn(), VPNStatus::connected);
        // Leaves the log empty, so later checks see just the requests made after the connection
        // was up. The engine's calls are not cleared.
        harness->log.clear();
    }

    // Declared so that destruction runs store, service, account, harness, the same dependency
    // order that fresh() follows.
    std::unique_ptr<VpnServiceHarness> harness;
    std::unique_ptr<FakeVpnAccount> account;
    std::unique_ptr<VpnService> service;
    std::unique_ptr<VpnStore> store;
    int sidebarOpened = 0;
};

// ---- the autorun --------------------------------------------------------------------------

TEST_F(VpnStoreTest, TheAutorunCopiesTheFacadeOncePerLoopTurn)
{
    build(false);
    EXPECT_TRUE(store->isLoadingInitVPN()) << "the facade loads from its construction";
    EXPECT_FALSE(store->isAutoServer()) << "not taken while loading";

    // The spy is set before the load, so one signal means that both servers arrived in a single
    // change from 0 to 2, not one row at a time.
    QSignalSpy lists(store->filteredFreeServersModel(), &EntityListModel::countChanged);
    Started<> flow(service->initDataMainFlow());
    ASSERT_TRUE(flow.done());
    EXPECT_EQ(store->filteredFreeServers().size(), 0) << "nothing before the loop turns";
    settle();
    EXPECT_EQ(lists.count(), 1) << "the model updated in place";
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({1, 2}));
    EXPECT_EQ(store->filteredFreeServersModel()->count(), 2);
    EXPECT_FALSE(store->isLoadingInitVPN());
    EXPECT_TRUE(store->isRecommended());
    EXPECT_EQ(store->selectedVPNServer().id, -1);
    EXPECT_TRUE(store->isAutoServer()) << "taken from the loaded selection";
    EXPECT_EQ(store->speedTest(3).value(QStringLiteral("download")), QVariant(qint64(30)));
}

// With the automatic server the selection names no country, so the one to show comes from the
// tunnel order. Id 4 with DE gives the listed Germany; id 0 with "br" finds Brazil, id 2, by its
// code; id 9 with JP matches no listed server, so a country is made from the order itself.
TEST_F(VpnStoreTest, TheShownCountryWhileTheAutomaticServerIsConnected)
{
    struct Row {
        const char* name;
        qint64 orderCountryId;
        QString orderCode;
        qint64 countryId;
        QString countryName;
    };
    const Row rows[] = {
        {"a listed server of the country", 4, QStringLiteral("DE"), 4, QStringLiteral("Germany")},
        {"matched by the code alone", 0, QStringLiteral("br"), 2, QStringLiteral("Brazil")},
        {"no listed server: built from the connection", 9, QStringLiteral("JP"), 9, QStringLiteral("JP")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VpnServiceHarness& h = fresh();
        // The order has to be changed before connectNow(), which is when the backend hands it out.
        h.tunnelOrder->countryId = row.orderCountryId;
        h.tunnelOrder->countryCode = row.orderCode;
        build();
        ASSERT_TRUE(store->isAutoServerSelected());
        connectNow();
        EXPECT_EQ(store->autoConnectedCountry().id, row.countryId);
        EXPECT_EQ(store->autoConnectedCountry().name, row.countryName);
        // A country made from the order has no translated name, so the code JP serves as name, iso
        // name and flag.
        if (row.countryName == u"JP") {
            EXPECT_EQ(store->autoConnectedCountry().isoName, QStringLiteral("JP"));
            EXPECT_EQ(store->autoConnectedCountry().flagPathIcon, QStringLiteral("JP"));
        }
        // The same action disconnects now, because the state is connected.
        Started<> tap(store->actionConnectVpn());
        settle();
        EXPECT_EQ(store->stateVpn(), VPNStatus::disconnected);
        EXPECT_EQ(store->autoConnectedCountry(), ServerCountryModel()) << "the empty country after the connection";
    }
}

// ---- the connect toggle -------------------------------------------------------------------

TEST_F(VpnStoreTest, TheTapByState)
{
    struct Row {
        const char* name;
        std::function<void(VpnStoreTest&)> into;  // brings the store into the state
        VPNStatus state;
        QStringList requests;                     // what the tap sends to the backend
        QStringList engineCalls;                  // what it asks of the engine
    };
    const Row rows[] = {
        {"disconnected: connects", [](VpnStoreTest&) {}, VPNStatus::disconnected,
         {"connect auto=1 country=0 server=0"}, {"requestPermission", "start"}},
        {"error: connects again",
         [](VpnStoreTest& t) {
             // The order is set aside, replaced by a failure for one tap, and put back. The store
             // is then in the error state while the backend would accept the next connect.
             const Either<VpnConfigModel> order = t.h().tunnelOrder;
             t.h().tunnelOrder = failure(RemoteException(RemoteExceptionKind::serverDefined, 500));
             Started<> first(t.store->actionConnectVpn());
             settle();
             t.h().tunnelOrder = order;
         },
         VPNStatus::error, {"connect auto=1 country=0 server=0"}, {"requestPermission", "start"}},
        {"connected: disconnects", [](VpnStoreTest& t) { t.connectNow(); }, VPNStatus::connected, {"disconnect"}, {"stop"}},
        {"connecting: cancels",
         [](VpnStoreTest& t) {
             // Holding the engine at this stage keeps the state at connecting, so the tap under
             // test meets a connect still in progress. Both records are cleared of what that
             // connect left.
             t.h().engine->holdStage = EngineStage::configCheck;
             Started<> first(t.store->actionConnectVpn());
             settle();
             t.h().log.clear();
             t.h().engine->calls.clear();
         },
         VPNStatus::connecting, {"disconnect"}, {"stop"}},
        {"disconnecting: nothing",
         [](VpnStoreTest& t) {
             t.connectNow();
             // With the stop gated, the disconnect cannot finish and the state stays at
             // disconnecting. It is started at the service rather than by a tap, so the store
             // learns of it through the state.
             t.h().engine->stopGate.emplace();
             Started<> first(t.service->disconnectRequest(true));
             settle();
             t.h().engine->calls.clear();
         },
         VPNStatus::disconnecting, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        build();
        row.into(*this);
        ASSERT_EQ(store->stateVpn(), row.state);
        // Getting into the state may itself have sent requests and engine calls; they must not
        // count as effects of the tap.
        h().log.clear();
        h().engine->calls.clear();
        Started<> tap(store->actionConnectVpn());
        settle();
        EXPECT_EQ(h().log.filter(QRegularExpression(QStringLiteral("^(connect|disconnect)"))), row.requests);
        // Requests are compared as a whole list, but engine calls only need to be present, since
        // the engine may be asked for more than the row names. A row without engine calls is
        // strict: nothing at all may have been called.
        for (const QString& call : row.engineCalls) {
            EXPECT_TRUE(h().engine->calls.contains(call)) << call.toStdString();
        }
        if (row.engineCalls.isEmpty()) {
            EXPECT_TRUE(h().engine->calls.isEmpty());
        }
        // A connect that is still held goes on before the next fresh() takes its store and service
        // down.
        if (h().engine->holdStage) {
            h().engine->release();
        }
    }
}

TEST_F(VpnStoreTest, TheQuotaGateOfTheSignedInUser)
{
    const auto quota = [](bool limited, qint64 total, qint64 used) {
        return TrafficQuotaModel{.isLimited = limited, .day = {}, .totalBytes = total, .usedBytes = used};
    };
    struct Row {
        const char* name;
        bool signedIn;
        TrafficQuotaModel loaded;
        bool loads;
        bool connects;
    };
    // The tap is refused only when all conditions meet: signed in, quota loaded, limited, total
    // above 0 and used at least equal to total. 99 of 100 still connects, a total of 0 counts as
    // no limit, and 200 of 100 passes because that quota is unlimited.
    const Row rows[] = {
        {"signed out: never read", false, quota(true, 100, 100), true, true},
        {"limited, total 0", true, quota(true, 0, 5), true, true},
        {"limited, used below total", true, quota(true, 100, 99), true, true},
        {"limited, used up", true, quota(true, 50 * 1048576, 50 * 1048576), true, false},
        {"used up but the load failed", true, quota(true, 100, 100), false, true},
        {"unlimited", true, quota(false, 100, 200), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        account->signedIn = row.signedIn;
        // The account starts with an unlimited quota, and nextQuota is what a fetch would bring.
        // In the row with the failed load the gate still sees the unlimited one, so the tap
        // connects although the backend's quota is used up.
        account->quota = quota(false, 0, 0);
        account->nextQuota = row.loaded;
        account->quotaLoads = row.loads;
        build();
        Started<> tap(store->actionConnectVpn());
        settle();
        ASSERT_TRUE(tap.done());
        // The quota is read on the tap itself, once, and only for a signed-in user.
        EXPECT_EQ(account->quotaFetches, row.signedIn ? 1 : 0);
        EXPECT_EQ(connects().size(), row.connects ? 1 : 0);
        if (!row.connects) {
            EXPECT_EQ(h().feedback.snackBars.value(0).key, QStringLiteral("dailyTrafficLimitExceeded"));
            // 50 * 1048576 bytes are 50 units of 1024 * 1024, so the message carries the total
            // formatted as megabytes.
            EXPECT_EQ(h().feedback.snackBars.value(0).arguments, QStringList({formatTrafficMegabytes(50 * 1048576)}));
            EXPECT_EQ(store->stateVpn(), VPNStatus::disconnected);
        }
    }
    // Signed in with a limited quota and a server that is not private: the quota is shown.
    fresh();
    account->signedIn = true;
    // This quota is set directly as the current one, so it shows without a fetch.
    account->quota = quota(true, 10, 1);
    build();
    EXPECT_TRUE(store->shouldShowTrafficQuota());
    // Selecting the private server is the only change between the two checks, so it alone hides
    // the quota.
    Started<> privateServer(store->selectVpnServer(h().privateList.first()));
    settle();
    EXPECT_FALSE(store->shouldShowTrafficQuota());
}

TEST_F(VpnStoreTest, BusyFlagsIgnoreASecondTapAndClearOnAFailure)
{
    account->signedIn = true;
    build();
    // The engine is held before any tap, so that the first good connect is still running when the
    // second tap comes.
    h().engine->holdStage = EngineStage::configCheck;
    // The quota load throws during the first tap, before any connect request is sent. If the busy
    // flag stayed set after that, the next tap would be ignored and no connect would be logged.
    account->quotaError = std::make_exception_ptr(std::runtime_error("quota"));
    Started<> failing(store->actionConnectVpn());
    EXPECT_TRUE(failing.failed()) << "the error goes on to the tap handler";
    account->quotaError = nullptr;

    Started<> first(store->actionConnectVpn());
    Started<> second(store->actionConnectVpn());
    EXPECT_TRUE(second.done()) << "ignored while the first runs";
    settle();
    // Three taps, one request: the failing one never got that far and the second was ignored.
    EXPECT_EQ(connects().size(), 1);
    h().engine->release();
    settle();
    EXPECT_TRUE(first.done());
    EXPECT_EQ(store->stateVpn(), VPNStatus::connected);
}

// The engine's report that the session runs reaches the store, and so the page, on the pass that
// brought it: no turn of the loop in between.
TEST_F(VpnStoreTest, TheConnectedStateReachesTheStoreWithoutALoopTurn)
{
    build();
    h().engine->holdStage = EngineStage::configCheck;
    Started<> tap(store->actionConnectVpn());
    settle();
    ASSERT_EQ(store->stateVpn(), VPNStatus::connecting);
    // There is deliberately no settle() between the release and the next check; adding one would
    // hide a state that arrives late.
    h().engine->release();
    EXPECT_EQ(store->stateVpn(), VPNStatus::connected);
    // Now the queued autorun runs too, and it must leave the state as it was while the connect
    // flow finishes.
    settle();
    EXPECT_TRUE(tap.done());
    EXPECT_EQ(store->stateVpn(), VPNStatus::connected);
}

// The connect goes on storing its session after the state reads connected: a tap then already
// disconnects, and a second tap during that disconnect does nothing.
TEST_F(VpnStoreTest, ATapOnceConnectedDisconnectsWhileTheConnectStillStoresItsSession)
{
    build();
    // This gate holds the storing of the session, which comes after the state has turned to
    // connected. That is why the state reads connected while the connect flow is not yet done.
    h().paramGate.emplace();
    Started<> connect(store->actionConnectVpn());
    settle();
    ASSERT_EQ(store->stateVpn(), VPNStatus::connected);
    ASSERT_FALSE(connect.done());

    // The stop is held as well, so the third tap falls into a running disconnect and returns at
    // once.
    h().engine->stopGate.emplace();
    Started<> tap(store->actionConnectVpn());
    settle();
    Started<> again(store->actionConnectVpn());
    EXPECT_TRUE(again.done());
    // The disconnect is let go first and the older connect second. The connect thus ends last, and
    // its late finish must not turn the state back to connected.
    h().engine->stopGate->complete();
    h().paramGate->complete();
    settle();
    EXPECT_TRUE(connect.done());
    EXPECT_TRUE(tap.done());
    // The pattern is anchored at the start and the whole list is compared, so a second disconnect
    // request would fail here.
    EXPECT_EQ(h().log.filter(QRegularExpression(QStringLiteral("^disconnect"))), QStringList{QStringLiteral("disconnect")});
    EXPECT_EQ(store->stateVpn(), VPNStatus::disconnected);
}

TEST_F(VpnStoreTest, ARefusedAutomaticServerOpensTheServersList)
{
    struct Row {
        const char* name;
        bool viaAutoServer;
        QString code;
        QString shown;
        int sidebar;
    };
    // The servers list opens only if both hold: the automatic server was asked for and the backend
    // refused with the invalid-server code. Changing either one leads to the general message and
    // leaves the list closed.
    const Row rows[] = {
        {"automatic, refused server", true, QStringLiteral("error.vpn.invalid_vpn_server"), QStringLiteral("autoServerUnavailable"), 1},
        {"automatic, other refusal", true, QStringLiteral("error.vpn.other"), QStringLiteral("vpnConfigLoadFailed"), 0},
        {"manual, refused server", false, QStringLiteral("error.vpn.invalid_vpn_server"), QStringLiteral("vpnConfigLoadFailed"), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VpnServiceHarness& h = fresh();
        // The failure takes the place of the tunnel order, so each connect in this row is refused
        // with the row's code.
        h.tunnelOrder = failure(refusedWith(row.code));
        build();
        Started<> tap(store->actionConnectVpn(row.viaAutoServer));
        settle();
        EXPECT_EQ(store->stateVpn(), VPNStatus::error);
        EXPECT_EQ(h.feedback.keys(), QStringList({row.shown}));
        EXPECT_EQ(sidebarOpened, row.sidebar);
    }
}

TEST_F(VpnStoreTest, ADisconnectRefreshesTheAccountWhenOnlineAndAlwaysClearsTheSession)
{
    struct Row {
        const char* name;
        bool online;
        bool personalInfoFails;
        int fetches;
    };
    // The failing row still expects one fetch of each kind: an error in the personal info must not
    // keep the quota from being loaded.
    for (const Row& row : {Row{"online", true, false, 1}, Row{"online, a load failing", true, true, 1},
                           Row{"offline", false, false, 0}}) {
        SCOPED_TRACE(row.name);
        fresh();
        build();
        connectNow();
        // The network state changes after the connection is up, so it affects the disconnect
        // alone.
        h().connectivity->setOnline(row.online);
        if (row.personalInfoFails) {
            account->personalInfoError = std::make_exception_ptr(std::runtime_error("info"));
        }
        // The spy starts after the connect, so its two signals are the flag going on and off again
        // during this one disconnect.
        QSignalSpy disconnecting(store.get(), &VpnStore::isDisconnectingChanged);
        Started<> tap(store->actionConnectVpn());
        settle();
        ASSERT_TRUE(tap.done());
        // Raises an error that escaped from the tap; done() alone does not say whether the flow
        // ended well. A failed refresh must not surface here.
        tap.rethrow();
        EXPECT_EQ(account->personalInfoFetches, row.fetches);
        EXPECT_EQ(account->quotaFetches, row.fetches) << "both awaited, also when one fails";
        EXPECT_EQ(disconnecting.count(), 2);
        EXPECT_FALSE(store->isDisconnecting());
        EXPECT_EQ(store->currentConnectCountryIp(), QString()) << "the ended session's display cleared";
    }
}

// ---- choosing a server --------------------------------------------------------------------

TEST_F(VpnStoreTest, ChoosingAServerWhileDisconnectedOnlySelectsAndStoresIt)
{
    build();
    // A copy of the server is passed, with id 2 and country 4. As no connection is running, there
    // is nothing to ask about and nothing to reconnect.
    const ServerModel germany = h().freeList[1];
    Started<> choose(store->selectVpnServer(germany));
    settle();
    ASSERT_TRUE(choose.done());
    EXPECT_EQ(store->selectedVPNServer().id, 2);
    EXPECT_FALSE(store->isAutoServerSelected());
    // The harness holds what was stored and the service holds its own record; the two are checked
    // separately because a later automatic connect may choose by the last selection.
    EXPECT_EQ(h().lastSelectedServer->id, 2);
    EXPECT_EQ(service->lastSelectedServer().id, 2) << "kept in step with what is stored";
    EXPECT_TRUE(connects().isEmpty());
    EXPECT_TRUE(h().feedback.requests.isEmpty());
}

TEST_F(VpnStoreTest, ChoosingAServerWhileConnectedAsksAndReconnects)
{
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "declined");
        fresh();
        // The language decides which country name the dialog shows: Germany has a DE entry, so
        // "de" gives Deutschland.
        h().feedback.language = QStringLiteral("de");
        build();
        connectNow();
        h().feedback.answers = {confirm};
        // The answer is scripted already, but this gate keeps the dialog open until the test
        // completes it.
        h().feedback.answerGate = Completion<>();
        const ServerModel germany = h().freeList[1];
        Started<> choose(store->selectVpnServer(germany));

        ASSERT_EQ(h().feedback.requests.size(), 1);
        const DialogRequest& dialog = h().feedback.requests.first();
        EXPECT_FALSE(dialog.barrierDismissible);
        EXPECT_EQ(dialog.properties.value(QStringLiteral("message")).toString(),
                  QStringLiteral("switchCountryDialogMessage(Deutschland)"));
        EXPECT_EQ(dialog.properties.value(QStringLiteral("confirmLabel")).toString(), QStringLiteral("yesButton"));
        EXPECT_EQ(dialog.properties.value(QStringLiteral("cancelLabel")).toString(), QStringLiteral("noButton"));
        EXPECT_EQ(dialog.properties.value(QStringLiteral("backdrop")), QVariant(false));
        // The dialog has not been answered yet, so the switch counts as running from the moment
        // the question is asked.
        Started<> tapMeanwhile(store->actionConnectVpn());
        EXPECT_TRUE(h().log.isEmpty()) << "a tap during a switch does nothing";

        // Held in the gap between the two connections, the state reads connecting throughout.
        h().engine->stopGate.emplace();
        // The two holds stop the switch twice: stopGate in the disconnect, then holdStage in the
        // connect that follows. They are set before the answer, as both phases would otherwise run
        // through in one settle().
        h().engine->holdStage = EngineStage::configCheck;
        h().feedback.answerGate.complete();
        settle();
        // A declined switch leaves the connection and the automatic selection, id -1, as they
        // were. The holds set above are never reached, and the next fresh() replaces them with the
        // harness.
        if (!confirm) {
            EXPECT_TRUE(choose.done());
            EXPECT_EQ(store->selectedVPNServer().id, -1);
            EXPECT_EQ(store->stateVpn(), VPNStatus::connected);
            EXPECT_TRUE(h().log.isEmpty());
            continue;
        }
        // Service and store differ on purpose here: the service reports the real disconnect, while
        // the store shows connecting so that the page does not flicker through a disconnected
        // state.
        EXPECT_EQ(service->vpnStatus(), VPNStatus::disconnecting);
        EXPECT_EQ(store->stateVpn(), VPNStatus::connecting);
        EXPECT_EQ(store->selectedVPNServer().id, 2) << "saved while the disconnect runs";
        // Ending the disconnect leads straight into the new connect, which then waits at the held
        // stage.
        h().engine->stopGate->complete();
        settle();
        EXPECT_EQ(service->vpnStatus(), VPNStatus::connecting);
        EXPECT_EQ(store->stateVpn(), VPNStatus::connecting);
        h().engine->release();
        settle();
        ASSERT_TRUE(choose.done());
        choose.rethrow();
        EXPECT_EQ(store->stateVpn(), VPNStatus::connected);
        // One request, for country 4 and server 2, shows that the reconnect used the new choice
        // and ran once.
        EXPECT_EQ(connects(), QStringList({"connect auto=0 country=4 server=2"}));
        EXPECT_FALSE(store->isAutoServer());
    }
}

TEST_F(VpnStoreTest, TheAutomaticServerRowChoosesByStrategyAfterTwoSeconds)
{
    struct Row {
        const char* name;
        bool recommended;
        std::optional<qint64> lastSelected;
        bool emptyFreeList;
        QStringList connects;
    };
    // The strategies are tried in turn. Recommended asks the backend to choose, hence zeros for
    // country and server. Otherwise the last selected server is taken, here id 2; without one, the
    // first free server, id 1; with an empty list too, no request is sent.
    const Row rows[] = {
        {"recommended", true, {}, false, {"connect auto=1 country=0 server=0"}},
        {"last selected", false, 2, false, {"connect auto=0 country=4 server=2"}},
        {"first free server", false, {}, false, {"connect auto=0 country=1 server=1"}},
        {"nothing to choose", false, {}, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VpnServiceHarness& h = fresh();
        // The two strategy flags exclude each other, so a row that is not recommended uses the
        // last selection.
        h.recommended = row.recommended;
        h.lastSelected = !row.recommended;
        if (row.lastSelected) {
            // Ids in the free list start at 1 and match the positions, so id 2 is found at index
            // 1.
            h.lastSelectedServer = h.freeList[*row.lastSelected - 1];
        }
        if (row.emptyFreeList) {
            // Emptied before build(), because the service loads its lists there.
            h.freeList.clear();
        }
        build();
        Started<> tap(store->autoConnected());
        EXPECT_TRUE(store->isAutoConnecting());
        Started<> again(store->autoConnected());
        EXPECT_TRUE(again.done()) << "ignored while running";
        // 1999 ms and then 1 ms test both sides of the limit: nothing is sent just before two
        // seconds, and the request goes out at exactly two.
        h.timers.advance(1999ms);
        EXPECT_TRUE(connects().isEmpty());
        h.timers.advance(1ms);
        settle();
        ASSERT_TRUE(tap.done());
        EXPECT_EQ(connects(), row.connects);
        EXPECT_FALSE(store->isAutoConnecting());
        // The automatic mode is on only if the backend was asked to choose; a server picked from
        // the lists counts as a manual one.
        EXPECT_EQ(store->isAutoServer(), row.recommended);
    }
}

// ---- the automatic-connect request and the store's lifetime -------------------------------

TEST_F(VpnStoreTest, ARequestRaisedBeforeTheStoreExistsConnectsOnceAfterARebuild)
{
    VpnServiceHarness& h = fresh();
    // These settings make the service raise the request while it loads. build() loads before it
    // creates the store, so the request is already waiting when the store first looks.
    h.autoConnect = true;
    h.lastConnectedServer = h.freeList[0];
    h.engineStatus = QString();
    build();
    EXPECT_FALSE(service->isAutoConnectRequested()) << "reset by the store's first reaction";
    // The service's request is served by the store without any tap, and as an automatic connect,
    // although a last connected server is known.
    EXPECT_EQ(connects(), QStringList({"connect auto=1 country=0 server=0"}));
    EXPECT_TRUE(store->isAutoServer());

    // The shell is built again: the old store is gone, one new request connects once.
    Started<> disconnect(service->disconnectRequest(false));
    h.log.clear();
    // The old store has to go before build(), or both would be alive for a moment and could react
    // to the same service.
    store.reset();
    build();
    // The data is not loaded a second time, so the request is raised by hand. A leftover reaction
    // of the old store would show up as a second connect.
    service->setAutoConnectRequested(true);
    settle();
    EXPECT_EQ(connects().size(), 1);
}

TEST_F(VpnStoreTest, AStoreDestroyedMidOperationStopsAtItsNextAwait)
{
    build();
    connectNow();
    // The scripted answer is yes, so only the missing store can stop the switch from going ahead.
    h().feedback.answers = {true};
    h().feedback.answerGate = Completion<>();
    Started<> choose(store->selectVpnServer(h().freeList[1]));
    // The flow is now waiting for the dialog. When the answer comes it resumes with its store
    // gone, and it must end there without touching it.
    store.reset();
    h().feedback.answerGate.complete();
    settle();
    EXPECT_TRUE(choose.done());
    EXPECT_TRUE(h().log.isEmpty()) << "no disconnect, no save, no connect";
    EXPECT_EQ(service->vpnStatus(), VPNStatus::connected);
    // The earlier connect used the automatic server and stored no selection, so a value here could
    // only come from the abandoned switch.
    EXPECT_FALSE(h().lastSelectedServer.has_value());
}

// ---- search -------------------------------------------------------------------------------

TEST_F(VpnStoreTest, AddressLikeTexts)
{
    struct Row {
        const char* text;
        bool isIp;
    };
    // An address-like text has digits and dots only, with at least one digit. "42" and "1." count
    // because a half-typed address looks like that; "..." has no digit, and a letter, a space or a
    // colon rules a text out.
    for (const Row& row : {Row{"10.0.0.1", true}, Row{"42", true}, Row{"1.", true}, Row{"...", false}, Row{"", false},
                           Row{"10.0.0.a", false}, Row{"10 0", false}, Row{"::1", false}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(VpnStore::_isIpSearch(QString::fromUtf8(row.text)), row.isIp);
    }
}

TEST_F(VpnStoreTest, ASearchByNameFiltersLocallyByAnyLocalizedName)
{
    build();
    struct Row {
        const char* text;
        QList<qint64> free;
    };
    // Case and outer spaces do not matter: "  AUS " finds Austria. A name in another language
    // matches too, so the lower-case Russian text finds server 1 and "deutsch" finds server 2.
    for (const Row& row : {Row{"  AUS ", {1}}, Row{"австр", {1}}, Row{"deutsch", {2}}, Row{"zz", {}}, Row{"", {1, 2}}}) {
        SCOPED_TRACE(row.text);
        store->setSearchText(QString::fromUtf8(row.text));
        // Read without settle(), since a name search filters within the call itself.
        EXPECT_EQ(ids(store->filteredFreeServers()), row.free);
        EXPECT_FALSE(store->isSearchingByIp());
    }
    EXPECT_EQ(store->filteredFreeServers(), service->freeServers()) << "cleared: the source lists themselves";
    EXPECT_EQ(store->searchQuery(), QString());

    // A recompute (here: a reload of the lists) keeps the typed text and its filter.
    store->setSearchText(QStringLiteral("germ"));
    // The reload makes the service report new lists, and the autorun then copies them. Without the
    // filter being applied again, both servers would come back.
    Started<bool> reload(service->fetchFreeServers());
    settle();
    EXPECT_EQ(store->searchQuery(), QStringLiteral("germ"));
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({2}));
}

TEST_F(VpnStoreTest, AnAddressSearchAsksTheServiceForTheLastTextOnly)
{
    // Set at the backend before loading, so that the address results contain a favourite to check.
    h().freeList[1].isFavourite = true;
    build();
    h().log.clear();
    store->setSearchText(QStringLiteral("10.0.0"));
    EXPECT_TRUE(store->isSearchingByIp());
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({1, 2})) << "an address does not filter locally";
    h().timers.advance(500ms);
    // The second text comes 500 ms after the first and starts the one-second wait again. After 999
    // ms more, 1499 ms have passed since the first text and still nothing has been sent.
    store->setSearchText(QStringLiteral(" 10.0.0.2 "));
    h().timers.advance(999ms);
    EXPECT_TRUE(h().log.filter(QStringLiteral("servers")).isEmpty());
    h().timers.advance(1ms);
    settle();
    // One request for each server class, all with the trimmed text; the earlier 10.0.0 was never
    // sent.
    EXPECT_EQ(h().log.filter(QStringLiteral("servers")),
              QStringList({"servers free 10.0.0.2", "servers premium 10.0.0.2", "servers private 10.0.0.2"}));
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({2}));
    EXPECT_EQ(ids(store->filteredFavouriteFreeServers()), QList<qint64>({2}));
    EXPECT_TRUE(store->filteredPremiumServers().isEmpty());
    EXPECT_FALSE(store->isSearchingByIp());

    // An answer that arrives after a newer search changes nothing.
    h().serverGate.emplace();
    store->setSearchText(QStringLiteral("10.0.0.1"));
    // The second has passed, so the requests are out and waiting at the gate when the next text
    // arrives. That text is a name and is filtered locally at once.
    h().timers.advance(1s);
    store->setSearchText(QStringLiteral("aus"));
    h().serverGate->complete();
    settle();
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({1}));
    EXPECT_FALSE(store->isSearchingByIp());

    // A failed search keeps the lists and clears the flag.
    h().serverGate.reset();
    // One failing class of three spoils the whole answer: the free list stays at server 1 from the
    // name search and does not turn to server 2, the match for this address.
    h().failingClasses = {QStringLiteral("premium")};
    store->setSearchText(QStringLiteral("10.0.0.2"));
    h().timers.advance(1s);
    settle();
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({1}));
    EXPECT_FALSE(store->isSearchingByIp());
}

TEST_F(VpnStoreTest, AnOlderAddressSearchAnsweringLastChangesNothing)
{
    build();
    h().log.clear();
    // Each search waits at the gate that was in place when its requests started, so exchanging the
    // gate between the two lets the test choose which is answered first.
    Completion<> older;
    h().serverGate = older;
    store->setSearchText(QStringLiteral("10.0.0.1"));
    h().timers.advance(1s);
    Completion<> newer;
    h().serverGate = newer;
    store->setSearchText(QStringLiteral("10.0.0.2"));
    h().timers.advance(1s);
    // Both requests must be out before either is answered, or there would be no race to test.
    EXPECT_EQ(h().log.filter(QStringLiteral("servers free")),
              QStringList({"servers free 10.0.0.1", "servers free 10.0.0.2"}));

    newer.complete();
    settle();
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({2}));
    // The older answer would show server 1. It comes after the newer one, so the list must stay at
    // server 2.
    older.complete();
    settle();
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({2})) << "the older search's answer is dropped";
    EXPECT_FALSE(store->isSearchingByIp());
}

// ---- favourites ---------------------------------------------------------------------------

TEST_F(VpnStoreTest, AFavouriteFlipsAtOnceAndPersistsAtTheService)
{
    build();
    // With the request held, the checks that follow see the state before the service has answered.
    h().favouriteGate.emplace();
    Started<> tap(store->toggleFavourite(h().freeList[0]));
    EXPECT_TRUE(store->isFavouritePending(1));
    EXPECT_TRUE(store->filteredFreeServers()[0].isFavourite);
    EXPECT_EQ(ids(store->filteredFavouriteFreeServers()), QList<qint64>({1}));
    // The service's own list flips as well; if only the store's copy did, the next recompute would
    // undo it.
    EXPECT_TRUE(service->freeServers()[0].isFavourite);

    // The shown server already has its heart on, so a tap let through here would ask for the
    // opposite change while the first is still open.
    Started<> second(store->toggleFavourite(store->filteredFreeServers()[0]));
    EXPECT_TRUE(second.done());
    EXPECT_EQ(h().log.filter(QStringLiteral("favourite")).size(), 1) << "one request per server at a time";

    // A recompute while the request runs keeps the heart as tapped.
    Started<bool> reload(service->fetchPremiumServers());
    settle();
    EXPECT_TRUE(store->filteredFreeServers()[0].isFavourite);

    h().favouriteGate->complete();
    settle();
    ASSERT_TRUE(tap.done());
    EXPECT_FALSE(store->isFavouritePending(1));
    EXPECT_TRUE(h().freeList[0].isFavourite) << "stored at the service";
    EXPECT_TRUE(store->filteredFreeServers()[0].isFavourite);
}

TEST_F(VpnStoreTest, ARefusedFavouritePutsTheHeartBackEverywhere)
{
    build();
    // Id 3 is the premium server Brazil. The tap turns its heart on first, and the refusal has to
    // undo that.
    h().refusedFavourites = {3};
    Started<> tap(store->toggleFavourite(h().premiumList[0]));
    settle();
    ASSERT_TRUE(tap.done());
    // The flip touched four places, the server and the favourites list in both store and service,
    // so all four are checked after the refusal.
    EXPECT_FALSE(store->filteredPremiumServers()[0].isFavourite);
    EXPECT_TRUE(store->filteredFavouritePremiumServers().isEmpty());
    EXPECT_FALSE(service->premiumServers()[0].isFavourite);
    EXPECT_TRUE(service->favouritePremiumServers().isEmpty());
    EXPECT_EQ(h().feedback.keys(), QStringList({"unableToUpdateFavourites"}));
    EXPECT_FALSE(store->isFavouritePending(3));
}

TEST_F(VpnStoreTest, DuringAnAddressSearchTheFavouritesFollowTheShownResults)
{
    build();
    // Address results come from the backend and cannot be rebuilt by filtering the loaded lists,
    // so a favourite tap has to update them where they are.
    store->setSearchText(QStringLiteral("10.0.0.2"));
    h().timers.advance(1s);
    settle();
    ASSERT_EQ(ids(store->filteredFreeServers()), QList<qint64>({2}));
    Started<> tap(store->toggleFavourite(store->filteredFreeServers()[0]));
    settle();
    ASSERT_TRUE(tap.done());
    // Recomputing from the source lists would bring back servers 1 and 2 here.
    EXPECT_EQ(ids(store->filteredFreeServers()), QList<qint64>({2})) << "still the address results";
    EXPECT_EQ(ids(store->filteredFavouriteFreeServers()), QList<qint64>({2}));
    // The change also reaches the service's full favourites, so the heart is kept when the search
    // ends.
    EXPECT_EQ(ids(service->favouriteFreeServers()), QList<qint64>({2}));
}

}  // namespace
}  // namespace tavix::testing
