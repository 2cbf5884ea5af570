/*
 * Runs the splash start-up flow against a harness of fake services and checks where navigation
 * ends. The parameterised suite takes a table of cases: each row sets the network, VPN and version
 * fakes, a handler plays the user's answer to the no-internet dialog, the harness launches the
 * flow and lets time pass, and the end state is compared with the row. The fakes must be set
 * before the launch, because the flow reads them from then on. The single tests cover paths that
 * need steps in between: the first run, a retry after being offline, the notification time-out and
 * the choice of the probe host.
 */
#include "tavix_app/app/splash_page/splash_store.h"

#include "shared/log/log.h"
#include "shared/log/log_buffer.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_host_lookup.h"
#include "tavix_app/testing/fake_splash_services.h"
#include "tavix_app/testing/splash_harness.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <tavix/build_settings.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::FakeHostLookup;
using tavix::testing::SplashHarness;
using tavix::testing::Started;

namespace {

// The three dns values leave the connectivity checker online and change the look-up alone, so they
// reach the second stage of the internet check.
enum class Net { online, noConnectivity, connectivityFails, dnsEmpty, dnsError, dnsSilent };
// The reply given to the no-internet dialog; with none an opened dialog stays open.
enum class Answer { none, cancel, tapOutside, disconnect };

// The defaults describe a signed-out user, online, up to date and without a VPN, so a row names
// what differs. Designated initialisers must keep the order of these fields.
struct SequenceCase {
    const char* name;
    bool showPrivacy = false;
    bool auth = false;
    Net net = Net::online;
    VPNStatus vpn = VPNStatus::disconnected;
    VersionCheckResult version = VersionCheckResult::upToDate;
    Answer answer = Answer::none;
    // Takes effect inside the disconnect call, so the flow is offline up to that moment and online
    // when it checks again.
    bool onlineAfterDisconnect = false;
    bool vpnFails = false;
    bool notificationsHang = false;
    // What the screen shows at the end.
    QString location;
    bool isNoInternet = false;
    int dialogs = 0;
    int disconnects = 0;
    QStringList softUpdateAt = {};  // the location on top when the soft-update dialog opened
};

// Sets all three fakes on each call, so a later call leaves nothing of the earlier network behind:
// going from connectivityFails to online also clears throws.
void applyNet(SplashHarness& h, Net net)
{
    h.connectivity->setOnline(net != Net::noConnectivity);
    h.connectivity->throws = net == Net::connectivityFails;
    h.lookup->answer = net == Net::dnsEmpty    ? FakeHostLookup::Answer::empty
                       : net == Net::dnsError  ? FakeHostLookup::Answer::error
                       : net == Net::dnsSilent ? FakeHostLookup::Answer::hold
                                               : FakeHostLookup::Answer::address;
}

class SplashSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SplashSequence, EndsWhereThePartLeadsAndOffersAWayOn)
{
    const SequenceCase& c = GetParam();
    SplashHarness h;
    h.services->showPrivacy = c.showPrivacy;
    h.services->auth = c.auth;
    h.services->status = c.vpn;
    h.services->vpnFails = c.vpnFails;
    h.services->version = VersionCheckData{c.version, QStringLiteral("2.0.0"), QStringLiteral("2.0.0")};
    if (c.notificationsHang) {
        // Nothing completes this gate, so the notification set-up can end by its time limit alone.
        h.services->notificationGate = Completion<>();
    }
    applyNet(h, c.net);
    // The lambda holds h and c by reference; both outlive the launch and the run below.
    h.services->onDisconnect = [&]() {
        if (c.onlineAfterDisconnect) {
            applyNet(h, Net::online);
        }
    };
    // Connected before the launch, so a dialog opened during start-up is not missed.
    QObject::connect(&h.navigation, &NavigationService::dialogOpened, [&](QObject* opened) {
        auto* dialog = qobject_cast<DialogSession*>(opened);
        if (dialog->component() != u"NoInternetDialog") {
            return;
        }
        switch (c.answer) {
        case Answer::cancel:
            dialog->close(false);
            break;
        case Answer::tapOutside:
            // The expected end is that of cancel: still on the splash page, with the message and
            // no disconnect.
            dialog->dismissByBarrier();
            break;
        case Answer::disconnect:
            dialog->close(QStringLiteral("disconnect"));
            break;
        case Answer::none:
            break;
        }
    });

    h.launch();
    // The hanging notification set-up times out between 9 s and 10 s and the route follows within
    // 2 s more, so 15 s covers that row too.
    h.run(15s);

    EXPECT_EQ(h.location(), c.location);
    EXPECT_EQ(h.store->isNoInternet(), c.isNoInternet);
    EXPECT_FALSE(h.store->isLoading());
    EXPECT_EQ(h.dialogs.size(), c.dialogs);
    EXPECT_EQ(h.services->disconnectCalls, c.disconnects);
    EXPECT_EQ(h.softUpdateLocations, c.softUpdateAt);
    EXPECT_EQ(h.services->versionChecks, 1) << "the builder's and the language's calls share one run";
    if (c.net == Net::dnsSilent) {
        EXPECT_FALSE(h.lookup->aborted.isEmpty()) << "a look-up past its limit is aborted";
        // An aborted look-up must also be given up, not just marked.
        EXPECT_TRUE(h.lookup->held.empty());
    }
}

const QString splash = QStringLiteral("/splash");

// Each row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores. The offline rows open the dialog for connected, error, connecting and
// disconnecting; with a disconnected VPN the message comes without one. A forced update wins over
// the greeting, although showPrivacy is set in that row. A soft update found offline is not
// offered: its softUpdateAt stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplashSequence,
    ::testing::Values(
        SequenceCase{.name = "FirstLaunchStopsOnGreetingWithoutCheck", .showPrivacy = true, .net = Net::noConnectivity,
                     .location = "/greeting"},
        SequenceCase{.name = "SignedInOnline", .auth = true, .location = "/home"},
        SequenceCase{.name = "SignedOutOnline", .location = "/auth"},
        SequenceCase{.name = "OfflineDisconnectedShowsMessage", .net = Net::noConnectivity, .location = splash,
                     .isNoInternet = true},
        SequenceCase{.name = "ConnectivityFailureIsOffline", .net = Net::connectivityFails, .location = splash,
                     .isNoInternet = true},
        SequenceCase{.name = "EmptyDnsAnswerIsOffline", .net = Net::dnsEmpty, .location = splash, .isNoInternet = true},
        SequenceCase{.name = "DnsErrorIsOffline", .net = Net::dnsError, .location = splash, .isNoInternet = true},
        SequenceCase{.name = "DnsPastItsLimitIsOffline", .net = Net::dnsSilent, .location = splash, .isNoInternet = true},
        SequenceCase{.name = "OfflineConnectedCancel", .net = Net::noConnectivity, .vpn = VPNStatus::connected,
                     .answer = Answer::cancel, .location = splash, .isNoInternet = true, .dialogs = 1},
        SequenceCase{.name = "OfflineErrorTapOutsideIsCancel", .net = Net::noConnectivity, .vpn = VPNStatus::error,
                     .answer = Answer::tapOutside, .location = splash, .isNoInternet = true, .dialogs = 1},
        SequenceCase{.name = "OfflineConnectingDisconnectStillOffline", .net = Net::noConnectivity,
                     .vpn = VPNStatus::connecting, .answer = Answer::disconnect, .location = splash,
                     .isNoInternet = true, .dialogs = 1, .disconnects = 1},
        SequenceCase{.name = "OfflineDisconnectingDisconnectThenOnline", .net = Net::noConnectivity,
                     .vpn = VPNStatus::disconnecting, .answer = Answer::disconnect, .onlineAfterDisconnect = true,
                     .location = "/auth", .dialogs = 1, .disconnects = 1},
        SequenceCase{.name = "ForceUpdateOnly", .showPrivacy = true, .version = VersionCheckResult::forceUpdate,
                     .location = "/force_update"},
        SequenceCase{.name = "SoftUpdateAfterGreeting", .showPrivacy = true, .version = VersionCheckResult::softUpdate,
                     .location = "/greeting", .softUpdateAt = {"/greeting"}},
        SequenceCase{.name = "SoftUpdateAfterHome", .auth = true, .version = VersionCheckResult::softUpdate,
                     .location = "/home", .softUpdateAt = {"/home"}},
        SequenceCase{.name = "SoftUpdateWaitsWhileOffline", .net = Net::noConnectivity,
                     .version = VersionCheckResult::softUpdate, .location = splash, .isNoInternet = true},
        SequenceCase{.name = "VpnInitFailureGoesOn", .vpnFails = true, .location = "/auth"},
        SequenceCase{.name = "NotificationTimeOutGoesOn", .notificationsHang = true, .location = "/auth"}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// Follows one user from greeting to agreement, back, on to the notification permission, through
// the splash page again and to sign-in.
TEST(SplashStoreTest, FirstRunLeadsThroughGreetingAndPermissionToSignIn)
{
    SplashHarness h;
    h.services->showPrivacy = true;
    h.launch();
    h.run(3s);
    ASSERT_EQ(h.location(), "/greeting");
    EXPECT_EQ(h.lookup->asked.size(), 0) << "no internet check before the documents are accepted";

    h.store->openDocumentsScreen(QStringLiteral("private-policy"), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(h.location(), "/agreement");
    // Back to the greeting, where the documents are accepted.
    h.navigation.pop();
    h.store->tapAccept();
    EXPECT_EQ(h.location(), "/notif_permit");
    EXPECT_FALSE(h.store->isShowPrivacy());

    h.store->tapContinue();
    EXPECT_EQ(h.location(), splash);
    // After 1 s the wait of 2 s is still on; the next 2 s bring the total to 3 s and the route has
    // changed.
    h.run(1s);
    EXPECT_EQ(h.location(), splash) << "the route waits 2 s";
    h.run(2s);
    EXPECT_EQ(h.location(), "/auth");
    EXPECT_EQ(h.services->versionChecks, 2) << "one new run, joined by the second call";
    // One look-up for the whole path: none on the first pass, one after the permission page.
    EXPECT_EQ(h.lookup->asked, QStringList{"localhost"});
}

TEST(SplashStoreTest, RetryHidesTheMessageWhileCheckingAndOffersThePendingUpdateAfterNavigating)
{
    SplashHarness h;
    h.connectivity->setOnline(false);
    h.services->version = VersionCheckData{VersionCheckResult::softUpdate, QStringLiteral("2.0"), QStringLiteral("2.0")};
    h.lookup->answer = FakeHostLookup::Answer::hold;
    h.launch();
    // The checker reports offline here, so the message is up although the look-up is already set
    // to hold.
    h.run(1s);
    ASSERT_TRUE(h.store->isNoInternet());

    // Still offline: the DNS answer does not come.
    h.connectivity->setOnline(true);
    // The spies start after the launch, so they count the changes of the two retries alone.
    QSignalSpy loading(h.store.get(), &SplashStore::isLoadingChanged);
    QSignalSpy noInternet(h.store.get(), &SplashStore::isNoInternetChanged);
    h.store->tapRefresh();
    EXPECT_TRUE(h.store->isLoading());
    EXPECT_TRUE(h.store->isNoInternet()) << "the retry sets the loading flag alone";
    EXPECT_EQ(noInternet.size(), 0);
    // Long enough for the held look-up to reach its limit and end the retry as offline.
    h.run(3s);
    EXPECT_FALSE(h.store->isLoading());
    EXPECT_TRUE(h.store->isNoInternet());
    EXPECT_EQ(h.services->catalogInits, 0);
    EXPECT_TRUE(h.softUpdateLocations.isEmpty()) << "held while the user stays offline";

    h.lookup->answer = FakeHostLookup::Answer::address;
    h.store->tapRefresh();
    // No time has to pass: with a ready address the check ends within tapRefresh, and the
    // catalogue is initialised once the internet is found.
    EXPECT_EQ(h.services->catalogInits, 1);
    EXPECT_FALSE(h.store->isNoInternet());
    EXPECT_FALSE(h.store->isLoading());
    h.run(2s);
    EXPECT_EQ(h.location(), "/auth");
    // The update found at launch is offered after the route has changed, so the location on top is
    // already the sign-in page.
    EXPECT_EQ(h.softUpdateLocations, QStringList{"/auth"});
    // Each of the two retries switches loading on and off, which makes 2 x 2 = 4 changes.
    EXPECT_EQ(loading.size(), 4);
}

// The log and its buffer are shared by the process, so both are reset before the harness starts
// and the count below belongs to this run.
TEST(SplashStoreTest, NotificationTimeOutIsLoggedWithoutReport)
{
    Log::resetForTesting();
    Log::setEnabled(true);
    LogBuffer::instance().clear();
    SplashHarness h;
    h.services->notificationGate = Completion<>();
    h.launch();
    h.run(9s);
    // Silent at 9 s and logged by 10 s: the two runs bracket the time limit.
    EXPECT_TRUE(LogBuffer::instance().snapshot(QStringLiteral("notifications")).isEmpty());
    h.run(1s);
    const auto entries = LogBuffer::instance().snapshot(QStringLiteral("notifications"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().message, "Notification setup timed out during app startup");
    // The time-out is an expected way on, so it is logged but not queued as an error.
    EXPECT_EQ(Log::pendingErrorCount(), 0);
    h.run(2s);
    EXPECT_EQ(h.location(), "/auth");
    Log::resetForTesting();
}

TEST(SplashStoreTest, ProbeHostComesFromTheEnvironmentElseTheBuild)
{
    // A set, a blank and an unset variable: a value of spaces counts as no value and falls back to
    // the build setting. The host is read from the environment on each call, so the rows can
    // follow one another in one process.
    struct Case {
        const char* env;
        QString host;
    } cases[] = {{"localhost", "localhost"}, {"  ", TAVIX_SETTING_INTERNET_PROBE_HOST}, {nullptr, TAVIX_SETTING_INTERNET_PROBE_HOST}};
    const QByteArray saved = qgetenv(SplashStore::probeHostVariable);
    for (const Case& c : cases) {
        if (c.env) {
            qputenv(SplashStore::probeHostVariable, c.env);
        } else {
            qunsetenv(SplashStore::probeHostVariable);
        }
        EXPECT_EQ(SplashStore::internetProbeHost(), c.host) << (c.env ? c.env : "(unset)");
    }
    qputenv(SplashStore::probeHostVariable, saved);
}

}  // namespace
