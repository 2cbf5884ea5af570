#pragma once
#include "standins/service/src/core/database.h"
#include "standins/service/src/core/fault_control.h"
#include "standins/service/src/core/request_journal.h"
#include "standins/service/src/core/service_options.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavix::standin {

class TokenStore;
class UserDirectory;
class CatalogSigner;
class CertificateAuthority;

// What the endpoint areas share. Owned by StandinService; the areas hold a reference.
struct ServiceContext {
    const ServiceOptions& options;
    Database& db;
    TokenStore& tokens;
    UserDirectory& users;
    CatalogSigner& signer;
    CertificateAuthority& authority;
    FaultControl& faults;
    RequestJournal& journal;
    QStringList origins;             // "https://host:port" of every base, the first is the main one
    QJsonObject appConfigOverride;   // members that replace those of the default app configuration
    QJsonObject catalogOverride;     // members that replace those of the default catalog payload
    std::optional<QString> nextSubUrl;  // what the next /network/start hands out instead of its own sub_url
    std::function<QString()> untrustedOrigin;  // a base whose certificate no client trusts, started on demand
    QList<quint16> outboundPorts;  // loopback ports the subscription documents' outbounds point at
};

}  // namespace tavix::standin
