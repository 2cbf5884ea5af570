/*
 * Wires the service together and brings it up in a fixed order: data folder, keys, database, seed
 * data, outbound ports, then listeners. Each listener hands its requests to the same dispatcher
 * and route table, so the bases answer alike. The endpoints are built on one context, and start()
 * completes it before the first listener opens. A failed step throws and leaves the later ones
 * undone. start() is meant to be called once, because it appends to the origins and listeners
 * already held.
 */
#include "standins/service/src/standin_service.h"

#include "standins/service/src/api/subscription_config.h"
#include "standins/service/src/core/schema.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace tavix::standin {

// The empty braces in m_context are fields that have no value yet; origins, outboundPorts and
// untrustedOrigin are assigned later, by start() and the body below.
StandinService::StandinService(ServiceOptions options)
    : m_options(std::move(options)),
      m_db(m_options.dataDir + QStringLiteral("/standin.sqlite")),
      m_hasher(m_options.passwordIterations),
      m_tokens(m_db, m_options.tokenLifetimeSeconds),
      m_users(m_db, m_hasher),
      m_signer(m_options.dataDir),
      m_authority(m_options.dataDir),
      m_context{m_options, m_db, m_tokens, m_users, m_signer, m_authority, m_faults, m_journal, {}, {}, {}, {}, {}, {}},
      m_seeder(m_db, m_users),
      m_dispatcher(m_routes, m_faults, m_journal),
      m_auth(m_context),
      m_account(m_context),
      m_network(m_context),
      m_support(m_context),
      m_content(m_context),
      m_app(m_context),
      m_catalog(m_context),
      m_billing(m_context),
      m_control(m_context, m_seeder)
{
    m_auth.registerRoutes(m_routes);
    m_account.registerRoutes(m_routes);
    m_network.registerRoutes(m_routes);
    m_support.registerRoutes(m_routes);
    m_content.registerRoutes(m_routes);
    m_app.registerRoutes(m_routes);
    m_catalog.registerRoutes(m_routes);
    m_billing.registerRoutes(m_routes);
    m_control.registerRoutes(m_routes);
    // Captures this, so the object must stay at its address. The extra listener is built only when
    // something calls the function.
    m_context.untrustedOrigin = [this] { return untrustedOrigin(); };
}

StandinService::~StandinService()
{
    // Held requests are answered before their sockets go away with the listeners.
    m_faults.clear();
    m_untrusted.reset();
    m_servers.clear();
}

std::unique_ptr<ServiceHttpServer> StandinService::listen(int base, const QSslConfiguration& tls, quint16 port)
{
    auto server = std::make_unique<ServiceHttpServer>(base, [this](const ApiRequest& request, QHttpServerResponder&& responder) {
        m_dispatcher.handle(request, std::move(responder));
    });
    // QHostAddress parses numeric addresses, not names, so "localhost" is mapped by hand. Any
    // other name becomes a null address, which is not loopback and throws below.
    const QHostAddress address =
        m_options.host == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(m_options.host);
    if (!address.isLoopback()) {
        throw std::runtime_error("the stand-in listens on loopback only");
    }
    if (server->start(address, port, tls, m_options.host) == 0) {
        throw std::runtime_error(QStringLiteral("cannot listen on %1:%2").arg(m_options.host).arg(port).toStdString());
    }
    return server;
}

QString StandinService::untrustedOrigin()
{
    // Same routes, but a certificate from a CA of its own that no client is given.
    if (!m_untrusted) {
        // Built on the first call and then kept. Its base index is one past the regular ones: with
        // 3 bases those are 0, 1 and 2, and this one is 3.
        const QString dir = m_options.dataDir + QStringLiteral("/untrusted");
        QDir().mkpath(dir);
        CertificateAuthority stranger(dir);
        stranger.ensure();
        m_untrusted = listen(m_options.bases, stranger.serverConfiguration(), 0);
    }
    return m_untrusted->origin();
}

void StandinService::start()
{
    if (!QDir().mkpath(m_options.dataDir)) {
        throw std::runtime_error(("cannot create " + m_options.dataDir).toStdString());
    }
    // Owner-only access is set before the keys and the database are written into the folder.
    QFile::setPermissions(m_options.dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_authority.ensure();
    m_signer.ensure();
    m_db.open();
    Schema::create(m_db);
    // A data folder from an earlier run already has countries, so its catalogue is left as it is.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM countries")).toLongLong() == 0) {
        m_seeder.seedCatalogue();
    }
    if (m_options.seed == QLatin1String("demo")) {
        m_seeder.seed(m_options.demoUsername, m_options.demoPassword);
    }
    m_outbounds.start(SubscriptionConfig::outboundCount);
    m_context.outboundPorts = m_outbounds.ports();
    const QSslConfiguration tls = m_authority.serverConfiguration();
    for (int base = 0; base < m_options.bases; ++base) {
        // Port 0 is passed on unchanged for each base; otherwise ports are consecutive, so port
        // 9000 with 3 bases gives 9000, 9001 and 9002.
        const quint16 wanted = m_options.port == 0 ? 0 : static_cast<quint16>(m_options.port + base);
        auto server = listen(base, tls, wanted);
        // The origin is read after listen(), when a port chosen while binding is known.
        m_context.origins.push_back(server->origin());
        m_servers.push_back(std::move(server));
    }
}

}  // namespace tavix::standin
