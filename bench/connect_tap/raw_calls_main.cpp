// The baseline of the connect-tap benchmark in a process of its own (the program's module, loaded
// in the benchmark's process, brings its own copy of the daemon's protocol): the raw calls of a
// VPN connect against the stand-in service and an idle stand-in daemon started without delay.
// Usage: connect_tap_raw_calls API_BASE CA_FILE ORDER_JSON USER PASSWORD
// Prints "ready" once signed in and warmed up; then for each line "connect" on its input times
// one connect, stops the tunnel again and prints the connect's milliseconds. Ends at the input's end.
#include "bench/support/bench_util.h"
#include "bench/support/idle_standin_daemon.h"
#include "bench/support/raw_client.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: connect_tap_raw_calls API_BASE CA_FILE ORDER_JSON USER PASSWORD\n");
        return 2;
    }
    QFile caFile(args[2]);
    if (!caFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    const tavix::bench::IdleStandinDaemon daemon(QStringLiteral(TAVIX_DAEMON_STANDIN_PATH));
    if (!daemon.installed()) {
        std::fprintf(stderr, "cannot install the stand-in daemon\n");
        return 1;
    }
    tavix::bench::RawClient raw(args[1], QSslCertificate::fromData(caFile.readAll()), daemon.path(), daemon.address(),
                                QJsonDocument::fromJson(args[3].toUtf8()).object());
    if (!raw.signIn(args[4], args[5])) {
        std::fprintf(stderr, "raw sign-in failed\n");
        return 1;
    }
    raw.connect();
    raw.stop();
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "connect") {
            continue;
        }
        const double ms = tavix::bench::timedMs([&] { raw.connect(); });
        raw.stop();
        std::printf("%.3f\n", ms);
        std::fflush(stdout);
    }
    return 0;
}
