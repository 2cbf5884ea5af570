/*
 * Turns the command line into ServiceOptions, starting from defaults that single options replace.
 * parse() reads the arguments as pairs of name and value, checks each value, and stops at the
 * first problem with a message and no options. The demo account has no option; it comes from
 * macros.
 */
#include "standins/service/src/core/service_options.h"

#include <QDir>

#ifndef TAVIX_STANDIN_DEMO_USERNAME
// A build may define its own value, which must be a string literal because QStringLiteral works at
// compile time.
#define TAVIX_STANDIN_DEMO_USERNAME "demo@tavix.test"
#endif
#ifndef TAVIX_STANDIN_DEMO_PASSWORD
#define TAVIX_STANDIN_DEMO_PASSWORD "demo-pass-2026"
#endif

namespace tavix::standin {

QString ServiceOptions::usage()
{
    return QStringLiteral(
        "usage: tavix-standin-service [--port N] [--bases N] [--data-dir DIR] [--seed demo]\n"
        "                             [--host NAME] [--service-name NAME] [--token-ttl SECONDS]\n"
        "                             [--pbkdf2-iterations N]\n");
}

std::optional<ServiceOptions> ServiceOptions::parse(const QStringList& arguments, QString* error)
{
    ServiceOptions options;
    options.demoUsername = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
    options.demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
    // Depends on the directory the program is started from, unless --data-dir replaces it.
    options.dataDir = QDir::currentPath() + QStringLiteral("/standin-data");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        // Each option takes a value, so this is tested before the name is known.
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("missing value for ") + name;
            return std::nullopt;
        }
        // Steps onto the value, and the loop's own increment then reaches the next name: in
        // "--port 9000 --bases 2" the names are at 1 and 3.
        const QString value = arguments[++i];
        bool ok = true;
        if (name == QLatin1String("--port")) {
            const uint port = value.toUInt(&ok);
            // toUInt() accepts 70000, which the cast below would cut to 4464, so the range is
            // judged on the wide value.
            ok = ok && port <= 65535;
            options.port = static_cast<quint16>(port);
        } else if (name == QLatin1String("--bases")) {
            options.bases = value.toInt(&ok);
            ok = ok && options.bases >= 1 && options.bases <= 16;
        } else if (name == QLatin1String("--data-dir")) {
            // Made absolute so that a later change of working directory does not move the data.
            options.dataDir = QDir(value).absolutePath();
        } else if (name == QLatin1String("--seed")) {
            options.seed = value;
            ok = value == QLatin1String("demo") || value.isEmpty();
        } else if (name == QLatin1String("--host")) {
            options.host = value;
        } else if (name == QLatin1String("--service-name")) {
            options.serviceName = value;
        } else if (name == QLatin1String("--token-ttl")) {
            options.tokenLifetimeSeconds = value.toLongLong(&ok);
            ok = ok && options.tokenLifetimeSeconds > 0;
        } else if (name == QLatin1String("--pbkdf2-iterations")) {
            options.passwordIterations = value.toInt(&ok);
            ok = ok && options.passwordIterations >= 1;
        } else {
            *error = QStringLiteral("unknown option ") + name;
            return std::nullopt;
        }
        if (!ok) {
            *error = QStringLiteral("bad value for ") + name + QStringLiteral(": ") + value;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace tavix::standin
