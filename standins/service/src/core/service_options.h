#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace tavix::standin {

// Command line of the stand-in service.
struct ServiceOptions {
    quint16 port = 8443;           // first base; further bases take the next ports (all free ones when 0)
    int bases = 3;                 // listening bases, each a full API base with /api/ping and the catalog
    QString dataDir;               // database, certificates and keys
    QString host = QStringLiteral("127.0.0.1");
    QString seed;                  // "demo" or empty
    QString serviceName = QStringLiteral("tavix-standin");  // what /api/ping answers
    qint64 tokenLifetimeSeconds = 3600;
    int passwordIterations = 120000;
    QString demoUsername;
    QString demoPassword;

    // None and a message in `error` when the arguments are wrong.
    static std::optional<ServiceOptions> parse(const QStringList& arguments, QString* error);
    static QString usage();
};

}  // namespace tavix::standin
