/*
 * Checks how the VpnService facade starts: the one-time start-up check, the loading of the three
 * server lists, the choice of a server and the request for an automatic connect. A test takes a
 * backend from fresh(), fills its fields as stored settings, lists and engine state, builds the
 * facade with make() and then runs loadData() or starts a flow itself. Results are read from the
 * facade's getters and from the harness, which records engine calls, requests and dialogs. Where a
 * flow must stop halfway, a Completion holds it there.
 */
#include "tavix_app/app/logic/vpn/vpn_service.h"

#include "shared/testing/support/async_test.h"
#include "tavix_app/app/logic/vpn/vpn_connection_mode.h"
#include "tavix_app/testing/vpn_service_harness.h"

#include <stdexcept>

namespace tavix::testing {
namespace {

using ::testing::_;

// A named coroutine with a by-value parameter, so the completion lives in the coroutine's own
// frame. A lambda coroutine would keep its captures in the closure, which need not outlive the
// suspension.
QCoro::Task<QString> awaitText(Completion<QString> text)
{
    co_return co_await text;
}

class VpnServiceTest : public ::testing::Test {
public:
    // A new backend for each table row; the facade goes first, it refers to the old one.
    VpnServiceHarness& fresh()
    {
        service.reset();
        harness = std::make_unique<VpnServiceHarness>();
        return *harness;
    }

    VpnService& make()
    {
        service = harness->make();
        return *service;
    }

    // Loads the VPN data and lets the three favourite fills (not awaited) run.
    void loadData()
    {
        // The flow has to finish without suspending. A fatal check here leaves this helper but not
        // the calling test, and rethrow() turns a stored exception into a test failure.
        Started<> flow(service->initDataMainFlow());
        ASSERT_TRUE(flow.done());
        flow.rethrow();
    }

    QStringList listRequests() const { return harness->log.filter(QStringLiteral("servers")); }

    // Declared before the facade so that it is destroyed after it, the same order that fresh()
    // keeps.
    std::unique_ptr<VpnServiceHarness> harness;
    std::unique_ptr<VpnService> service;
};

TEST_F(VpnServiceTest, ASessionFoundAtStartIsStoppedOnlyWhenAutoConnectIsOff)
{
    for (const bool autoConnect : {false, true}) {
        SCOPED_TRACE(autoConnect ? "auto-connect on" : "auto-connect off");
        VpnServiceHarness& h = fresh();
        h.engineStatus = QStringLiteral("CONNECTED");
        h.autoConnect = autoConnect;
        h.lastConnectedServer = VpnServiceHarness::server(5, 3, QStringLiteral("Netherlands"), QStringLiteral("10.5.5.5"));
        make();
        Started<> initialization(service->initialization());
        ASSERT_TRUE(initialization.done());
        initialization.rethrow();
        // With auto-connect off the found session must be stopped before the check ends; with it
        // on, the engine must see no stop at all.
        EXPECT_EQ(h.engine->calls.contains(QStringLiteral("stop")), !autoConnect);
        EXPECT_EQ(service->status(), autoConnect ? VPNStatus::connected : VPNStatus::disconnected);
        if (autoConnect) {
            // No saved display information: the last connected server's fills it.
            EXPECT_EQ(service->connectIpServer(), QStringLiteral("10.5.5.5"));
            EXPECT_EQ(service->connectCountry(), QStringLiteral("NE"));
        }
    }
}

TEST_F(VpnServiceTest, AFailedStartUpCheckIsKeptForEveryWaiter)
{
    VpnServiceHarness& h = fresh();
    h.engineInitializeError = std::make_exception_ptr(std::runtime_error("daemon unreachable"));
    make();
    // Two waiters on one failed check: each gets the stored failure, although the engine's
    // initialize runs once for both and for the data load below.
    Started<> first(service->initialization());
    Started<> refresh(service->refreshState());
    EXPECT_TRUE(first.failed());
    EXPECT_TRUE(refresh.failed());

    // The data load does not throw here. It turns the failure into the error flag, clears the
    // loading flag and asks for no list.
    loadData();
    EXPECT_TRUE(service->isErrorInitData());
    EXPECT_FALSE(service->isLoadingInitData());
    EXPECT_TRUE(listRequests().isEmpty());
    EXPECT_EQ(h.engine->calls.count(QStringLiteral("initialize")), 1) << "never run again";
}

TEST_F(VpnServiceTest, TheListsLoadInTurnUntilTheFirstFailure)
{
    struct Row {
        const char* failing;
        QStringList requests;
        bool error;
    };
    // Free, premium, private is the fixed order, and a failure stops the chain: with premium
    // failing, private is not asked for.
    const Row rows[] = {
        {"free", {"servers free"}, true},
        {"premium", {"servers free", "servers premium"}, true},
        {"private", {"servers free", "servers premium", "servers private"}, true},
        {"", {"servers free", "servers premium", "servers private"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failing);
        VpnServiceHarness& h = fresh();
        // Given as 2 before 1 in one country: the speed tests below follow the sorted order 1, 2,
        // not the order of the reply.
        h.freeList = {VpnServiceHarness::server(2, 1, QStringLiteral("Austria")),
                      VpnServiceHarness::server(1, 1, QStringLiteral("Austria"))};
        h.premiumList = {VpnServiceHarness::server(3, 2, QStringLiteral("Brazil"))};
        h.failingClasses = {QString::fromLatin1(row.failing)};
        make();
        EXPECT_TRUE(service->isLoadingInitData()) << "loading from construction";
        loadData();
        EXPECT_EQ(listRequests(), row.requests);
        EXPECT_EQ(service->isErrorInitData(), row.error);
        EXPECT_FALSE(service->isLoadingInitData());
        if (!row.error) {
            EXPECT_EQ(h.log.filter(QStringLiteral("speedtest")),
                      QStringList({"speedtest 1", "speedtest 2", "speedtest 3"}));
            EXPECT_EQ(service->speedTests().value(QStringLiteral("3")).download, 30);
            EXPECT_EQ(service->selectedServer().id, -1) << "nothing stored: the recommended strategy";
        } else {
            EXPECT_EQ(service->selectedServer().id, 0) << "the selection is left as it was";
        }
    }
}

// The selection without a running connection, and whether an automatic connect is requested.
TEST_F(VpnServiceTest, TheSelectionAndTheAutomaticConnectRequest)
{
    const ServerModel germany = VpnServiceHarness::server(6, 4, QStringLiteral("Germany"));
    const ServerModel austria = VpnServiceHarness::server(1, 1, QStringLiteral("Austria"));
    // In selected, -1 is the automatic server and 0 means that no server was chosen.
    struct Row {
        const char* name;
        bool recommended;
        std::optional<ServerModel> lastSelected;
        QList<ServerModel> freeList;
        bool autoConnect;
        bool everConnected;
        std::optional<bool> answer;  // none: no dialog expected
        qint64 selected;
        bool requested;
        QString message;
    };
    // A dialog needs auto-connect on, no last connected server and something to connect to. Fourth
    // row: Germany (6) was last selected, the dialog names it and the answer is false, so 6 stays
    // selected and no connect is requested. In the last row there is no server, so neither a
    // dialog nor a request follows.
    const Row rows[] = {
        {"first start, auto-connect off", true, {}, {austria}, false, false, {}, -1, false, {}},
        {"connected before: no dialog", true, {}, {austria}, true, true, {}, -1, true, {}},
        {"never connected, best server confirmed", true, {}, {austria}, true, false, true, -1, true,
         "firstConnectDialogMessage(bestServerTitle)"},
        {"never connected, country dismissed", false, germany, {austria}, true, false, false, 6, false,
         "firstConnectDialogMessage(Germany)"},
        {"last-selected strategy, first free server", false, {}, {austria}, false, false, {}, 1, false, {}},
        {"last-selected strategy, nothing to choose", false, {}, {}, true, false, {}, 0, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VpnServiceHarness& h = fresh();
        h.recommended = row.recommended;
        h.lastSelected = !row.recommended;
        h.lastSelectedServer = row.lastSelected;
        h.freeList = row.freeList;
        h.autoConnect = row.autoConnect;
        if (row.everConnected) {
            h.lastConnectedServer = austria;
        }
        if (row.answer) {
            h.feedback.answers = {*row.answer};
        }
        make();
        loadData();
        EXPECT_EQ(service->selectedServer().id, row.selected);
        EXPECT_EQ(service->isAutoConnectRequested(), row.requested);
        ASSERT_EQ(h.feedback.requests.size(), row.answer ? 1 : 0);
        if (row.answer) {
            const DialogRequest& dialog = h.feedback.requests.first();
            EXPECT_EQ(dialog.component, QStringLiteral("ConfirmationAlertDialog"));
            EXPECT_TRUE(dialog.barrierDismissible);
            // Compared as a QVariant, because toBool() would read a missing property as false and
            // pass.
            EXPECT_EQ(dialog.properties.value(QStringLiteral("backdrop")), QVariant(false));
            EXPECT_EQ(dialog.properties.value(QStringLiteral("title")).toString(), QStringLiteral("firstConnectDialogTitle"));
            EXPECT_EQ(dialog.properties.value(QStringLiteral("message")).toString(), row.message);
            EXPECT_FALSE(dialog.properties.contains(QStringLiteral("confirmLabel"))) << "default labels";
        }
    }
}

// A connection running at start (auto-connect on keeps it): the stored mode decides first.
TEST_F(VpnServiceTest, ARunningConnectionChoosesByItsStoredMode)
{
    const ServerModel lastConnected = VpnServiceHarness::server(5, 3, QStringLiteral("Netherlands"));
    const ServerModel lastSelected = VpnServiceHarness::server(6, 4, QStringLiteral("Germany"));
    const ServerModel firstFree = VpnServiceHarness::server(1, 1, QStringLiteral("Austria"));
    const QString autoMode = vpnConnectionModeStorage(VpnConnectionMode::auto_);
    const QString manualMode = vpnConnectionModeStorage(VpnConnectionMode::manual);
    struct Row {
        const char* name;
        QString mode;
        bool hasLastConnected;
        bool recommended;
        bool hasLastSelected;
        qint64 selected;
    };
    // The rows go down the order of precedence. Mode auto gives -1 even with server 5 stored;
    // otherwise the last connected server wins, even over the recommended strategy. Without one,
    // the recommended strategy counts unless the mode is manual, which moves on to the last
    // selected server (6) and then to the first free one (1).
    const Row rows[] = {
        {"mode auto wins", autoMode, true, false, true, -1},
        {"last connected", manualMode, true, true, true, 5},
        {"no mode, recommended", QString(), false, true, true, -1},
        {"unknown mode counts as none", QStringLiteral("other"), false, true, true, -1},
        {"manual, recommended: last selected", manualMode, false, true, true, 6},
        {"manual, nothing stored: first free", manualMode, false, false, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VpnServiceHarness& h = fresh();
        h.engineStatus = QStringLiteral("CONNECTED");
        h.autoConnect = true;
        h.recommended = row.recommended;
        h.lastSelected = !row.recommended;
        h.spParams[vpnLastConnectionModeKey] = row.mode;
        if (row.hasLastConnected) {
            h.lastConnectedServer = lastConnected;
        }
        if (row.hasLastSelected) {
            h.lastSelectedServer = lastSelected;
        }
        h.freeList = {firstFree};
        make();
        loadData();
        EXPECT_EQ(service->selectedServer().id, row.selected);
        EXPECT_FALSE(service->isAutoConnectRequested()) << "a running connection is not connected again";
    }
}

TEST_F(VpnServiceTest, AConnectionEndingWhileTheModeIsReadChoosesAsDisconnected)
{
    VpnServiceHarness& h = fresh();
    h.engineStatus = QStringLiteral("CONNECTED");
    h.autoConnect = true;
    h.lastConnectedServer = VpnServiceHarness::server(5, 3, QStringLiteral("Netherlands"));
    make();
    Completion<QString> mode;
    // Set after the harness's own default, so it takes over for this one key and leaves the others
    // as they were.
    ON_CALL(*h.mocks.auth, fetchSpParam(vpnLastConnectionModeKey)).WillByDefault([mode](QString) { return awaitText(mode); });
    Started<> flow(service->initDataMainFlow());
    // Proves that the flow is held at the reading of the mode, so the status change below falls
    // inside that wait.
    ASSERT_FALSE(flow.done());
    // The engine reports the end while the flow is suspended, so a status read before the wait
    // would be stale; the flow has to look again after it resumes.
    h.engine->onStatus(VpnTraffic{QStringLiteral("DISCONNECTED")});
    mode.complete(vpnConnectionModeStorage(VpnConnectionMode::manual));
    ASSERT_TRUE(flow.done());
    // Connected, the last connected server would win; disconnected, the recommended strategy does.
    EXPECT_EQ(service->selectedServer().id, -1);
    // Server 5 counts as an earlier connection, so the request comes without a first-connect
    // dialog.
    EXPECT_TRUE(service->isAutoConnectRequested());
}

}  // namespace
}  // namespace tavix::testing
