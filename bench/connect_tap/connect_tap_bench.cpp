// A click on the connect button in the program's real window (its module loaded in this process by
// the end-to-end driver, signed in with the demo account, a country chosen) to the first frame
// that shows the connected state's title, against the same connect's raw calls timed in a helper
// process (the raw-call sequence of the VPN connect benchmark, with the tunnel order the program
// sent), alternating; both against the stand-in service and an idle stand-in daemon that starts
// without delay. Prints the ratio of the medians (goal: at most 1.3).
// In the real window: on its own virtual X server when there is no display.
// Usage: bench_connect_tap [rounds, default 15] (options of other benchmarks are ignored)
#include "bench/support/bench_util.h"
#include "bench/support/driver_check.h"
#include "bench/support/real_window.h"
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqml.h>

#include <atomic>
#include <cstdio>
#include <vector>

using tavix::e2e::AppDriver;

namespace {

// The home page's status line text while it shows that state's title.
QString titleMarker(QQuickItem* status, const QString& key)
{
    QQmlExpression title(qmlContext(status), status, QStringLiteral("L10n.t.") + key);
    return QLatin1Char('>') + title.evaluate().toString() + QLatin1Char('<');
}

QString statusKey(AppDriver& app)
{
    const QObject* model = tavix::e2e::homeModel(app);
    return model ? model->property("statusKey").toString() : QString();
}

// From the click to the first frame swapped whose scene was synchronised while the status line
// showed the marker. The scene is read while the GUI thread waits for the synchronisation.
double tapToFrameMs(AppDriver& app, QQuickItem* button, QQuickItem* status, const QString& marker)
{
    QQuickWindow* window = app.window();
    QElapsedTimer clock;
    std::atomic<bool> synced{false};
    std::atomic<qint64> shownNs{-1};
    const auto sync = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [&]() {
            if (!synced && status->property("text").toString().contains(marker)) {
                synced = true;
            }
        },
        Qt::DirectConnection);
    const auto swap = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&]() {
            if (synced && shownNs < 0) {
                shownNs = clock.nsecsElapsed();
            }
        },
        Qt::DirectConnection);
    // The driver's own click waits for a frame first, and its waits poll every 10 ms: the clock
    // runs over the bare click and an event loop that, like the raw calls', takes each event at once.
    app.waitForTransitions();
    app.waitForFrame();
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    // Found once: a search of the item tree at each turn of the loop would hold up the program's events.
    const QPointer<QObject> model = tavix::e2e::homeModel(app);
    const QDeadlineTimer limit(tavix::e2e::waitLimitMs);
    clock.start();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    // Ends at the connected frame, or when the attempt is over without it (back to not connected).
    bool left = false;
    tavix::bench::runUntil([&]() {
        const QString key = model ? model->property("statusKey").toString() : QString();
        left = left || key != u"deactivatedStateTitle";
        return shownNs >= 0 || (left && key == u"deactivatedStateTitle") || limit.hasExpired();
    });
    QObject::disconnect(sync);
    QObject::disconnect(swap);
    return shownNs < 0 ? -1 : double(shownNs) / 1e6;
}

// The body of the program's last tunnel order, as the stand-in received it.
QJsonObject lastOrder(AppDriver& app)
{
    QJsonObject order;
    for (const QJsonValue& request : app.service().requests()) {
        if (request.toObject().value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/network/start"))) {
            order = request.toObject().value(QStringLiteral("body")).toObject();
        }
    }
    return order;
}

int measure(int rounds)
{
    AppDriver app;
    // The program's daemon, like the baseline's, starts and stops without delay.
    const QDir daemonDir(QDir(app.profilePath()).filePath(QStringLiteral("daemon")));
    QDir().mkpath(daemonDir.path());
    QFile control(daemonDir.filePath(QStringLiteral("control.json")));
    if (!control.open(QIODevice::WriteOnly) || control.write(R"({"startDelayMs":0,"stopDelayMs":0})") < 0) {
        std::fprintf(stderr, "cannot script the stand-in daemon\n");
        return 1;
    }
    control.close();
    app.start();
    tavix::e2e::signInWithDemoAccount(app);
    if (tavix::bench::driverFailed()) {
        return 1;
    }
    // The home page shows its content once the shell's stores have loaded.
    if (app.waitFor(QStringLiteral("connectButton")) == nullptr || !app.waitForFrame()) {
        tavix::bench::driverFailed();
        return 1;
    }
    // A country chosen in the servers panel beside the home page: the topmost row in view that
    // takes a tap (the list keeps rows beyond its edges too).
    QQuickItem* list = app.waitFor(QStringLiteral("serverRows"));
    if (list == nullptr || !app.waitUntil([&]() { return !app.findVisibleStartingWith(QStringLiteral("serverRow")).isEmpty(); })) {
        std::fprintf(stderr, "no server rows\n");
        tavix::bench::driverFailed();
        return 1;
    }
    const QRectF view = list->mapRectToScene(list->boundingRect());
    QQuickItem* row = nullptr;
    for (QQuickItem* candidate : app.findVisibleStartingWith(QStringLiteral("serverRow"))) {
        const QRectF box = candidate->mapRectToScene(candidate->boundingRect());
        bool isRow = false;  // "serverRow" + id, not the list "serverRows"
        candidate->objectName().mid(9).toLongLong(&isRow);
        if (isRow && !candidate->property("isDisabled").toBool() && view.contains(box)
            && (row == nullptr || box.top() < row->mapToScene(QPointF(0, 0)).y())) {
            row = candidate;
        }
    }
    app.click(row);
    const QString chosen = row ? row->property("title").toString() : QString();
    if (!app.waitUntil([&]() { return tavix::e2e::homeModel(app) && tavix::e2e::homeModel(app)->property("cardTitle").toString() == chosen; })
        || statusKey(app) != u"deactivatedStateTitle") {
        std::fprintf(stderr, "the home page did not show the chosen country %s disconnected (status %s)\n", qPrintable(chosen),
                     qPrintable(statusKey(app)));
        tavix::bench::driverFailed();
        return 1;
    }
    QQuickItem* button = app.waitFor(QStringLiteral("connectButton"));
    QQuickItem* status = app.waitFor(QStringLiteral("statusLine"));
    if (button == nullptr || status == nullptr || tavix::bench::driverFailed()) {
        return 1;
    }
    const QString connected = titleMarker(status, QStringLiteral("activeStateTitle"));
    // Right after connecting the program may still drop a tap (its busy guard); a user taps again.
    // The disconnect ends with the backend's stop notice, which must not end the raw calls' tunnel
    // order made next.
    const auto disconnected = [&]() {
        const QObject* model = tavix::e2e::homeModel(app);
        const QObject* vpn = model ? model->property("vpnStore").value<QObject*>() : nullptr;
        return statusKey(app) == u"deactivatedStateTitle" && vpn && !vpn->property("isDisconnecting").toBool();
    };
    const auto disconnect = [&]() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            app.click(button);
            if (app.waitUntil(disconnected, 3000)) {
                return true;
            }
        }
        return false;
    };

    // A tap whose attempt ends without connecting is counted and tapped again (a user would).
    int failedTaps = 0;
    const auto connectOnce = [&]() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const double ms = tapToFrameMs(app, button, status, connected);
            if (ms >= 0) {
                return ms;
            }
            ++failedTaps;
            std::fprintf(stderr, "a tap on connect ended not connected (status %s)\n", qPrintable(statusKey(app)));
        }
        return -1.0;
    };

    // The first connect installs the daemon's service: a warm-up, as for the baseline.
    if (connectOnce() < 0 || !disconnect()) {
        std::fprintf(stderr, "the warm-up connect did not end connected and disconnected again (status %s)\n",
                     qPrintable(statusKey(app)));
        tavix::bench::driverFailed();
        return 1;
    }
    const int warmUpFailures = failedTaps;
    const QJsonObject order = lastOrder(app);
    QProcess raw;
    raw.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    raw.start(QStringLiteral(RAW_CALLS_PROGRAM),
              {app.service().apiBase(), app.service().caPath(), QString::fromUtf8(QJsonDocument(order).toJson(QJsonDocument::Compact)),
               QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME), QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD)});
    const auto readLine = [&]() {
        app.waitUntil([&]() { return raw.canReadLine() || raw.state() == QProcess::NotRunning; });
        return raw.readLine().trimmed();
    };
    if (readLine() != "ready") {
        std::fprintf(stderr, "the raw calls' process did not start\n");
        return 1;
    }

    std::vector<double> product;
    std::vector<double> plain;
    for (int i = 0; i < rounds; ++i) {
        const double ms = connectOnce();
        if (ms < 0 || !disconnect()) {
            std::fprintf(stderr, "round %d: the connect did not end connected and disconnected again (status %s)\n", i + 1,
                         qPrintable(statusKey(app)));
            tavix::bench::driverFailed();
            return 1;
        }
        product.push_back(ms);
        raw.write("connect\n");
        bool timed = false;
        const double rawMs = readLine().toDouble(&timed);
        if (!timed) {
            std::fprintf(stderr, "round %d: the raw calls' process gave no time\n", i + 1);
            return 1;
        }
        plain.push_back(rawMs);
    }
    raw.closeWriteChannel();
    app.waitUntil([&]() { return raw.state() == QProcess::NotRunning; });

    const double productMs = tavix::bench::median(product);
    const double plainMs = tavix::bench::median(plain);
    const double ratio = productMs / plainMs;
    std::printf("connect_tap: %d rounds, medians, platform %s, tunnel order %s\n", rounds, qPrintable(QGuiApplication::platformName()),
                QJsonDocument(order).toJson(QJsonDocument::Compact).constData());
    std::printf("  click to the first frame showing the connected title: %8.2f ms\n", productMs);
    std::printf("  the same connect's raw calls:                         %8.2f ms\n", plainMs);
    std::printf("INFO connect_tap_failed_taps %d of %d taps on connect ended not connected (%d in the warm-up)\n", failedTaps,
                failedTaps + rounds + 1, warmUpFailures);
    std::printf("RESULT connect_tap ratio=%.2f (click to the connected frame %.1f ms vs the raw calls %.1f ms; goal at most 1.30: %s)\n",
                ratio, productMs, plainMs, ratio <= 1.3 ? "met" : "MISSED");
    std::fflush(stdout);
    app.close();
    return tavix::bench::driverFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    tavix::bench::runInRealWindow(argc, argv);
    QApplication application(argc, argv);
    int rounds = 15;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            rounds = std::max(1, atoi(argv[i]));
        }
    }
    return measure(rounds);
}
