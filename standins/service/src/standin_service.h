/*
 * Owns the parts of the service by value and connects them through a shared context. Construction
 * follows the order of the fields, so each one stands after those its initialiser uses, and
 * destruction runs the other way. The constructor registers the routes but opens no port; start()
 * does that, and the accessors for origins and keys are useful only afterwards.
 */
#pragma once
#include "standins/service/src/api/account_endpoints.h"
#include "standins/service/src/api/app_endpoints.h"
#include "standins/service/src/api/auth_endpoints.h"
#include "standins/service/src/api/billing_endpoints.h"
#include "standins/service/src/api/catalog_endpoints.h"
#include "standins/service/src/api/content_endpoints.h"
#include "standins/service/src/api/control_endpoints.h"
#include "standins/service/src/api/network_endpoints.h"
#include "standins/service/src/api/support_endpoints.h"
#include "standins/service/src/core/database.h"
#include "standins/service/src/core/fault_control.h"
#include "standins/service/src/core/outbound_targets.h"
#include "standins/service/src/core/request_dispatcher.h"
#include "standins/service/src/core/request_journal.h"
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"
#include "standins/service/src/core/service_http_server.h"
#include "standins/service/src/core/service_options.h"
#include "standins/service/src/security/catalog_signer.h"
#include "standins/service/src/security/certificate_authority.h"
#include "standins/service/src/security/password_hasher.h"
#include "standins/service/src/security/token_store.h"
#include "standins/service/src/security/user_directory.h"
#include "standins/service/src/seed/demo_seeder.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace tavix::standin {

// The whole stand-in: data folder, database, keys and certificates, and one HTTPS listener
// per base, all serving the same routes.
class StandinService {
public:
    explicit StandinService(ServiceOptions options);
    ~StandinService();

    // Throws std::runtime_error when the data folder, database, keys or a port cannot be set up.
    void start();

    // Empty until start() has run; then one entry per base, in base order.
    const QStringList& origins() const { return m_context.origins; }
    QString caPath() const { return m_authority.caPath(); }
    QString publicKey(const QString& keyId) const { return m_signer.publicKeyBase64(keyId); }
    const ServiceOptions& options() const { return m_options; }
    void setHeldListener(std::function<void()> listener) { m_faults.setHeldListener(std::move(listener)); }

private:
    std::unique_ptr<ServiceHttpServer> listen(int base, const QSslConfiguration& tls, quint16 port);
    // Creates its listener on first use, so it can throw for the same reasons as listen().
    QString untrustedOrigin();

    // Must stay first: the initialisers below read the folder, iteration count and token lifetime
    // from this member, as the constructor's argument has been moved from by then.
    ServiceOptions m_options;
    Database m_db;
    PasswordHasher m_hasher;
    TokenStore m_tokens;
    UserDirectory m_users;
    CatalogSigner m_signer;
    CertificateAuthority m_authority;
    FaultControl m_faults;
    RequestJournal m_journal;
    // Sits after the parts it is built from and before the endpoints that take it.
    ServiceContext m_context;
    DemoSeeder m_seeder;
    // Filled in the constructor, so the table is complete before a listener can deliver a request.
    RouteTable m_routes;
    RequestDispatcher m_dispatcher;
    AuthEndpoints m_auth;
    AccountEndpoints m_account;
    NetworkEndpoints m_network;
    SupportEndpoints m_support;
    ContentEndpoints m_content;
    AppEndpoints m_app;
    CatalogEndpoints m_catalog;
    BillingEndpoints m_billing;
    ControlEndpoints m_control;
    std::vector<std::unique_ptr<ServiceHttpServer>> m_servers;
    // Null until untrustedOrigin() is first called. Kept apart from m_servers, and its origin is
    // not added to origins().
    std::unique_ptr<ServiceHttpServer> m_untrusted;
    OutboundTargets m_outbounds;
};

}  // namespace tavix::standin
