/*
 * Keeps track of which API base is in use and finds another when it stops answering. Candidates
 * come from the endpoint catalog and the built-in bases; a search pings them in parallel, takes
 * the first healthy one and, if there is none, refreshes the catalog and tries once more. The
 * winner becomes the current base, is announced through a queued signal and is stored only under a
 * known, unchanged VPN-off state. Coroutines here can outlive the service, so they check a
 * liveness token after waiting.
 */
#include "data/src/endpoints/api_failover_service.h"

#include "data/src/endpoints/api_failover_interceptor.h"
#include "data/src/repositories/source/endpoint_repository_impl.h"
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"
#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "shared/async/completion.h"
#include "shared/async/spawn.h"
#include "shared/log/log.h"
#include "shared/platform/connectivity_checker.h"

#include <tavix/build_settings.h>

#include <QMetaObject>

namespace tavix {

namespace {

void addOnce(QStringList& list, const QString& text)
{
    if (!list.contains(text)) {
        list << text;
    }
}

}  // namespace

ApiFailoverService::ApiFailoverService(std::shared_ptr<EndpointRepositoryImpl> catalog,
                                       std::shared_ptr<EndpointLocalDataSource> local,
                                       std::shared_ptr<EndpointRemoteDataSource> remote,
                                       std::shared_ptr<ConnectivityChecker> connectivity, QString productionBase,
                                       const QStringList& builtInOrigins)
    : m_catalog(std::move(catalog)),
      m_local(std::move(local)),
      m_remote(std::move(remote)),
      m_connectivity(std::move(connectivity)),
      m_productionBase(std::move(productionBase)),
      m_lifetime(std::make_shared<CancelToken>())
{
    // Production comes first, and origins that do not parse are dropped silently.
    m_builtInBases << m_productionBase;
    for (const auto& origin : builtInOrigins) {
        if (const auto base = parseOrigin(origin.trimmed())) {
            addOnce(m_builtInBases, *base);
        }
    }
}

ApiFailoverService::~ApiFailoverService()
{
    // Liveness ends before the cancel, because cancelling may resume a waiting search at once and
    // it must already find the service gone.
    m_liveness.reset();
    m_lifetime->cancel();
}

QStringList ApiFailoverService::builtInOriginsFromBuildSettings()
{
    return {QStringLiteral(TAVIX_SETTING_API_HOST_ORIGIN), QStringLiteral(TAVIX_SETTING_PANEL_ORIGIN)};
}

// Gives catalog entries and built-in origins the same form, so equal bases compare equal as text.
std::optional<QString> ApiFailoverService::parseOrigin(const QString& text)
{
    const auto url = EndpointRemoteDataSource::httpsUrl(text, true);
    if (!url) {
        return std::nullopt;
    }
    return EndpointRemoteDataSource::originOf(*url) + QStringLiteral("/api");
}

// Catalog entries come first and duplicates keep their first place: catalog A, B with built-in P,
// A gives A, B, P.
QStringList ApiFailoverService::candidates() const
{
    QStringList result;
    for (const auto& url : m_catalog->api()) {
        if (const auto base = parseOrigin(url.toString())) {
            addOnce(result, *base);
        }
    }
    for (const auto& base : m_builtInBases) {
        addOnce(result, base);
    }
    return result;
}

// A selected or stored base that has left the candidates is ignored in favour of production.
QString ApiFailoverService::current() const
{
    const QString chosen = m_selected ? *m_selected : m_local->lastApiEndpoint();
    return candidates().contains(chosen) ? chosen : m_productionBase;
}

bool ApiFailoverService::enabled() const
{
    return candidates().size() > 1 || m_remote->trustedKeys().hasTrustedKeys();
}

std::shared_ptr<Interceptor> ApiFailoverService::createInterceptor(std::shared_ptr<HttpClient> httpClient,
                                                                   std::shared_ptr<DevConfig> devConfig)
{
    // The interceptor keeps a reference to this service, so the service must outlive it.
    return std::make_shared<ApiFailoverInterceptor>(std::move(httpClient), *this, std::move(devConfig));
}

void ApiFailoverService::updateVpnState(bool active)
{
    // Counts changes, not calls: a first report of off, then off, then on adds 2. A switch on and
    // back off is thus noticed, which comparing the flag alone would miss.
    if (!m_vpnStateKnown || active != m_vpnActive) {
        ++m_vpnGeneration;
    }
    m_vpnStateKnown = true;
    m_vpnActive = active;
}

QCoro::Task<bool> ApiFailoverService::hasNetwork()
{
    try {
        co_return ConnectivityChecker::isOnline(co_await m_connectivity->checkConnectivity());
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("Connectivity check failed"), QStringLiteral("ApiFailoverService"), QString::fromUtf8(error.what()),
               StackTrace::current());
    } catch (...) {
        Log::e(QStringLiteral("Connectivity check failed"), QStringLiteral("ApiFailoverService"), std::nullopt, StackTrace::current());
    }
    // A failed check counts as online, so a broken checker does not block the failover.
    co_return true;
}

QCoro::Task<std::optional<QString>> ApiFailoverService::recover(QString failedBase)
{
    // Another request may have moved the base already. If A failed but B is now selected, B is
    // returned without a new search.
    if (m_selected && *m_selected == current() && *m_selected != failedBase) {
        co_return std::optional<QString>(m_selected);  // a copy: QCoro moves what co_return names
    }
    SharedOp<std::optional<QString>>::Factory search = [this, failedBase]() { return findReplacement(failedBase); };
    co_return co_await m_recovery.run(search);
}

QCoro::Task<std::optional<QString>> ApiFailoverService::findReplacement(QString failedBase)
{
    const LivenessToken alive = m_liveness->token();
    if (!co_await hasNetwork() || !alive) {
        co_return std::nullopt;
    }
    // Taken before the pings, so select can tell whether the VPN changed while they ran.
    const qint64 generation = m_vpnGeneration;
    auto found = co_await probeCandidates(failedBase);
    if (!alive) {
        co_return std::nullopt;
    }
    if (!found) {
        if (!co_await hasNetwork() || !alive) {
            co_return std::nullopt;
        }
        co_await m_catalog->refresh();
        if (!alive) {
            co_return std::nullopt;
        }
        if (!co_await hasNetwork() || !alive) {
            co_return std::nullopt;
        }
        // Leaves nothing out this time: the refresh may have added bases, and the failed one may
        // answer again.
        found = co_await probeCandidates(std::nullopt);
        if (!alive) {
            co_return std::nullopt;
        }
    }
    if (found) {
        co_await select(*found, generation);
    }
    co_return found;
}

QCoro::Task<std::optional<QString>> ApiFailoverService::probeCandidates(std::optional<QString> leaveOut)
{
    QStringList bases = candidates();
    if (leaveOut) {
        bases.removeAll(*leaveOut);
    }
    if (bases.isEmpty()) {
        co_return std::nullopt;
    }
    struct Probe {
        Completion<std::optional<QString>> first;
        int remaining = 0;
        std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    };
    auto probe = std::make_shared<Probe>();
    // The full count is set before any ping starts, since one that finishes at once would
    // otherwise bring it to zero too early.
    probe->remaining = static_cast<int>(bases.size());
    // Pings end on cancellation, so no probe outlives the search or the service.
    QObject::connect(m_lifetime.get(), &CancelToken::cancelled, probe->token.get(), &CancelToken::cancel);
    auto pingOne = [](std::shared_ptr<EndpointRemoteDataSource> remote, QString base, std::shared_ptr<Probe> probe) -> QCoro::Task<> {
        bool healthy = false;
        try {
            healthy = co_await remote->ping(base, probe->token);
        } catch (...) {
            healthy = false;  // a ping never fails the probe
        }
        if (healthy) {
            probe->first.complete(base);
        }
        // The last ping ends the wait when none was healthy. After a healthy answer this is a
        // second completion, so the first value has to stand.
        if (--probe->remaining == 0) {
            probe->first.complete(std::nullopt);
            probe->token->cancel();
        }
    };
    for (const auto& base : bases) {
        spawn(pingOne(m_remote, base, probe), QStringLiteral("ApiFailoverService"));
    }
    const auto winner = co_await probe->first;
    probe->token->cancel();  // the earliest healthy answer wins; the rest are aborted
    co_return winner;
}

QCoro::Task<> ApiFailoverService::select(QString base, qint64 generation)
{
    // Read before m_selected changes, because current() depends on it.
    const QString previous = current();
    m_selected = base;
    if (base != previous) {
        // Queued, so listeners run from the event loop and not in the middle of the recovery.
        QMetaObject::invokeMethod(&m_changes, [changes = &m_changes, base]() { emit changes->changed(base); }, Qt::QueuedConnection);
    }
    // A base found through the VPN may not be reachable without it. If the generation was 3 at the
    // start and is 4 now, the base serves this run but is not stored.
    if (m_vpnStateKnown && !m_vpnActive && m_vpnGeneration == generation) {
        try {
            co_await m_local->saveLastApiEndpoint(base);
        } catch (...) {
            // A base that cannot be stored still serves this run.
        }
    }
}

// Probes every candidate, the current base included, and does not refresh the catalog.
QCoro::Task<bool> ApiFailoverService::verifyAfterImport()
{
    const LivenessToken alive = m_liveness->token();
    if (!co_await hasNetwork() || !alive) {
        co_return false;
    }
    const qint64 generation = m_vpnGeneration;
    const auto found = co_await probeCandidates(std::nullopt);
    // The liveness check must come before select, which uses members.
    if (!found || !alive) {
        co_return false;
    }
    co_await select(*found, generation);
    co_return true;
}

}  // namespace tavix
