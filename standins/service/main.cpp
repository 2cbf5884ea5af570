/*
 * Parses the command line, starts the service and prints the addresses, CA path and catalog keys a
 * client needs. Exit code 2 means the options were refused and 1 means start() threw; otherwise
 * the event loop's own code is returned. The service lives on main's stack, so it stays alive
 * until that loop ends.
 */
#include "standins/service/src/standin_service.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const std::optional<tavix::standin::ServiceOptions> options =
        tavix::standin::ServiceOptions::parse(app.arguments(), &error);
    if (!options) {
        err << error << '\n' << tavix::standin::ServiceOptions::usage();
        return 2;
    }
    tavix::standin::StandinService service(*options);
    try {
        service.start();
    } catch (const std::exception& e) {
        err << "stand-in service failed to start: " << e.what() << '\n';
        return 1;
    }
    out << "TavixVPN stand-in service\n";
    for (const QString& origin : service.origins()) {
        out << "  base: " << origin << "/api\n";
    }
    out << "  catalog: " << service.origins().front() << "/endpoints.json\n";
    out << "  CA certificate: " << service.caPath() << '\n';
    out << "  catalog key main: " << service.publicKey(QStringLiteral("main")) << '\n';
    out << "  catalog key reserve: " << service.publicKey(QStringLiteral("reserve")) << '\n';
    out << "  ping service name: " << options->serviceName << '\n';
    if (options->seed == QLatin1String("demo")) {
        out << "  demo account: " << options->demoUsername << '\n';
    }
    // Qt::endl also flushes, so a process waiting on a pipe gets the lines above together with
    // "ready" before exec() blocks.
    out << "ready" << Qt::endl;
    return app.exec();
}
