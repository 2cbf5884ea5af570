// Resident memory of the program (this process's VmRSS, the program's module loaded in it by the
// end-to-end driver) after walking its pages again and again, against the idle program measured
// first in the same run. Each phase runs in a process of its own (the program's packages
// configure once per process):
//   onboarding: the start-up, first-run and sign-in pages, 20 walks, against the idle program on "/auth";
//   shell: every page of the main shell and then, signed out, every onboarding page, signing in
//   again (which replaces the billing store), 10 rounds, against the idle program on "/home".
// In the real window: on its own virtual X server when there is no display.
// Usage: bench_screens_memory [--phase=NAME] [idle ms before each reading, default 2000]
// (without a phase, each phase in a child process; options of other benchmarks are ignored)
#include "bench/support/bench_util.h"
#include "bench/support/driver_check.h"
#include "bench/support/real_window.h"
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QVariantMap>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <vector>

using tavix::e2e::AppDriver;

namespace {

constexpr int onboardingWalks = 20;
constexpr int shellRounds = 10;

// A page of a walk: where the router goes, with its extra, and the item that shows it.
struct Stop {
    QString location;
    QVariant extra;
    QString page;
};

// The start-up, first-run and sign-in pages. The splash page's start-up run leaves for the next
// page by itself.
const std::vector<Stop>& onboardingPages()
{
    static const std::vector<Stop> pages = {
        {QStringLiteral("/splash"), {}, QStringLiteral("splashPage")},
        {QStringLiteral("/greeting"), {}, QStringLiteral("greetingScreen")},
        {QStringLiteral("/agreement"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Terms")}, {QStringLiteral("contentKey"), QStringLiteral("terms")}},
         QStringLiteral("documentsScreen")},
        {QStringLiteral("/agreement"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Privacy")}, {QStringLiteral("contentKey"), QStringLiteral("privacy")}},
         QStringLiteral("documentsScreen")},
        {QStringLiteral("/notif_permit"), {}, QStringLiteral("notificationsRequestScreen")},
        {QStringLiteral("/auth"), {}, QStringLiteral("authPage")},
        {QStringLiteral("/registration"), {}, QStringLiteral("registrationPage")},
        {QStringLiteral("/forgot_password"), {}, QStringLiteral("forgotPasswordPage")},
        {QStringLiteral("/mail_confirmation"), false, QStringLiteral("mailConfirmationPage")},
        {QStringLiteral("/mail_confirmation"), true, QStringLiteral("mailConfirmationPage")},
    };
    return pages;
}

// The main shell's pages: home with the servers panel, the servers page, both menus, the
// settings, language, questions, contacts, about, account and password pages, the developer page,
// both log views, the support pages, the account pages (devices, history, its period, referrals)
// and the billing pages (balance, refill form, my subscriptions, all plans, VIP plans, VIP country).
const std::vector<Stop>& shellPages()
{
    static const std::vector<Stop> pages = {
        {QStringLiteral("/home"), {}, QStringLiteral("homeScreen")},
        {QStringLiteral("/servers"), {}, QStringLiteral("listServersScreen")},
        {QStringLiteral("/settings"), {}, QStringLiteral("settingsScreen")},
        {QStringLiteral("/personal_settings"), {}, QStringLiteral("settingsScreen")},
        {QStringLiteral("/settings_route"), {}, QStringLiteral("settingsView")},
        {QStringLiteral("/language_change"), {}, QStringLiteral("languageChangeView")},
        {QStringLiteral("/faq"), {}, QStringLiteral("faqBodyView")},
        {QStringLiteral("/contact"), {}, QStringLiteral("contactsScreen")},
        {QStringLiteral("/about_us"), {}, QStringLiteral("aboutUsView")},
        {QStringLiteral("/account"), {}, QStringLiteral("accountView")},
        {QStringLiteral("/recovery_password"), {}, QStringLiteral("recoveryPasswordView")},
        {QStringLiteral("/developer_settings"), {}, QStringLiteral("developerView")},
        {QStringLiteral("/app_logs"), {}, QStringLiteral("appLogsView")},
        {QStringLiteral("/v2ray_logs"), {}, QStringLiteral("v2rayLogsView")},
        {QStringLiteral("/support"), {}, QStringLiteral("ticketsView")},
        {QStringLiteral("/create_ticket"), {}, QStringLiteral("createTicketView")},
        {QStringLiteral("/selecte_option_create_ticket"), QVariantMap{{QStringLiteral("typeOption"), 1}},
         QStringLiteral("selectOptionScreen")},
        {QStringLiteral("/ticket_chat"), {}, QStringLiteral("chatScreen")},
        {QStringLiteral("/device_sessions"), {}, QStringLiteral("deviceSessionsView")},
        {QStringLiteral("/connection_history"), {}, QStringLiteral("connectionHistoryView")},
        {QStringLiteral("/connection_history_period"), {}, QStringLiteral("connectionHistoryPeriodView")},
        {QStringLiteral("/refferals"), {}, QStringLiteral("referralView")},
        {QStringLiteral("/balance"), {}, QStringLiteral("balanceScreen")},
        {QStringLiteral("/select_payment_system"), QVariantMap{{QStringLiteral("amount"), 0.0}},
         QStringLiteral("selectPaymentSystemView")},
        {QStringLiteral("/my_subscriptions"), {}, QStringLiteral("mySubscriptions")},
        {QStringLiteral("/subscriptions_list"), {}, QStringLiteral("subscriptionsListPage")},
        {QStringLiteral("/subscriptions_list"), QVariantMap{{QStringLiteral("showVipOnly"), true}},
         QStringLiteral("subscriptionsListPage")},
        {QStringLiteral("/select_vip_country"), {}, QStringLiteral("vipCountryScreen")},
        {QStringLiteral("/home"), {}, QStringLiteral("connectButton")},
    };
    return pages;
}

double residentNow()
{
    return tavix::bench::residentMiB(QCoreApplication::applicationPid());
}

// Lets the program run on its own for a while (its requests answered, its timers fired).
void idle(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, int(until.remainingTime()));
    }
}

bool walk(AppDriver& app, const std::vector<Stop>& pages)
{
    for (const Stop& stop : pages) {
        app.go(stop.location, stop.extra);
        if (stop.location == u"/splash") {
            // Drawn once, then left for the page its start-up run chooses.
            app.waitForFrame();
            app.waitUntil([&app]() { return app.location() != u"/splash"; });
        } else if (app.waitFor(stop.page) == nullptr) {
            return false;
        }
        app.waitForFrame();
    }
    return !tavix::bench::driverFailed();
}

struct Reading {
    double idleMiB = -1;
    double afterFirstMiB = -1;
    double afterMiB = -1;
    double trimmedMiB = -1;
};

// After the last walk: the figure, then the same with the allocator's free pages given back, to
// tell memory held by the program from memory the allocator keeps.
void finish(Reading& reading, int idleMs)
{
    idle(idleMs);
    reading.afterMiB = residentNow();
    malloc_trim(0);
    reading.trimmedMiB = residentNow();
}

struct Phase {
    const char* name;
    const char* unit;  // "walk", "round"
    int count;
    const char* idleLocation;
    const char* what;
};

void report(const Reading& reading, const Phase& phase)
{
    const double ratio = reading.afterMiB / reading.idleMiB;
    std::printf("screens_memory %s: %d %ss, platform %s\n", phase.name, phase.count, phase.unit,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  idle on %-8s          %8.1f MiB\n", phase.idleLocation, reading.idleMiB);
    std::printf("  after the first %-5s     %8.1f MiB\n", phase.unit, reading.afterFirstMiB);
    std::printf("  after %2d %ss              %8.1f MiB\n", phase.count, phase.unit, reading.afterMiB);
    std::printf("  the same, free pages returned: %5.1f MiB\n", reading.trimmedMiB);
    std::printf("RESULT screens_memory_%s ratio=%.2f (resident %.1f MiB after %d %ss %s vs %.1f MiB idle on %s; goal at most "
                "1.30: %s)\n",
                phase.name, ratio, reading.afterMiB, phase.count, phase.unit, phase.what, reading.idleMiB, phase.idleLocation,
                ratio <= 1.3 ? "met" : "MISSED");
    std::fflush(stdout);
}

int onboarding(int idleMs)
{
    AppDriver app;
    app.start();
    // The first run shows the greeting; the idle program waits on "/auth".
    if (app.waitFor(QStringLiteral("greetingScreen")) == nullptr) {
        tavix::bench::driverFailed();
        return 1;
    }
    app.go(QStringLiteral("/auth"));
    if (app.waitFor(QStringLiteral("authPage")) == nullptr || !app.waitForFrame()) {
        tavix::bench::driverFailed();
        return 1;
    }
    Reading reading;
    idle(idleMs);
    reading.idleMiB = residentNow();
    for (int i = 0; i < onboardingWalks; ++i) {
        if (!walk(app, onboardingPages())) {
            return 1;
        }
        if (i == 0) {
            reading.afterFirstMiB = residentNow();
        }
    }
    finish(reading, idleMs);
    report(reading, {"onboarding", "walk", onboardingWalks, "/auth", "of the start-up and sign-in pages"});
    app.close();
    return tavix::bench::driverFailed() ? 1 : 0;
}

// Signs out as the sign-out overlay's Ok does, through the shell's user store, until "/auth".
bool signOut(AppDriver& app)
{
    const QQuickItem* home = app.find(QStringLiteral("homeScreen"));
    QObject* user = home ? home->property("userStore").value<QObject*>() : nullptr;
    if (user == nullptr || !QMetaObject::invokeMethod(user, "logout")) {
        std::fprintf(stderr, "no user store to sign out with\n");
        return false;
    }
    return app.waitForLocation(QStringLiteral("/auth")) && app.waitFor(QStringLiteral("authPage")) != nullptr;
}

int shell(int idleMs)
{
    AppDriver app;
    app.start();
    tavix::e2e::signInWithDemoAccount(app);
    if (tavix::bench::driverFailed() || app.waitFor(QStringLiteral("connectButton")) == nullptr || !app.waitForFrame()) {
        tavix::bench::driverFailed();
        return 1;
    }
    Reading reading;
    idle(idleMs);
    reading.idleMiB = residentNow();
    for (int i = 0; i < shellRounds; ++i) {
        if (!walk(app, shellPages()) || !signOut(app) || !walk(app, onboardingPages())) {
            tavix::bench::driverFailed();
            return 1;
        }
        app.go(QStringLiteral("/auth"));
        if (app.waitFor(QStringLiteral("authPage")) == nullptr) {
            tavix::bench::driverFailed();
            return 1;
        }
        tavix::e2e::signIn(app, QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME), QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD));
        if (!app.waitForLocation(QStringLiteral("/home")) || app.waitFor(QStringLiteral("connectButton")) == nullptr
            || tavix::bench::driverFailed()) {
            tavix::bench::driverFailed();
            return 1;
        }
        if (i == 0) {
            reading.afterFirstMiB = residentNow();
        }
    }
    finish(reading, idleMs);
    report(reading, {"shell", "round", shellRounds, "/home", "of every screen, signing out and in"});
    app.close();
    return tavix::bench::driverFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    tavix::bench::runInRealWindow(argc, argv);
    QApplication application(argc, argv);
    QString phase;
    int idleMs = 2000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--phase=", 8) == 0) {
            phase = QString::fromLocal8Bit(argv[i] + 8);
        } else if (argv[i][0] != '-') {
            idleMs = std::max(0, atoi(argv[i]));
        }
    }
    if (phase == u"onboarding") {
        return onboarding(idleMs);
    }
    if (phase == u"shell") {
        return shell(idleMs);
    }
    if (!phase.isEmpty()) {
        std::fprintf(stderr, "unknown phase %s\n", qPrintable(phase));
        return 2;
    }
    int status = 0;
    for (const char* name : {"onboarding", "shell"}) {
        std::fflush(stdout);
        status |= QProcess::execute(QCoreApplication::applicationFilePath(),
                                    {QStringLiteral("--phase=") + QString::fromLatin1(name), QString::number(idleMs)}) != 0;
    }
    return status;
}
