/*
 * Holds one verified endpoint catalog in memory and answers from it until it expires, with a
 * built-in value as the fallback for the panel origin. Catalog text comes from the store, the
 * mirrors or a recovery code, and each path verifies it first. Catalogs from mirrors and codes
 * then pass through one serial queue, which takes only a higher version and saves the text before
 * replacing the held catalog. The time of the last successful check decides whether a start needs
 * a new download.
 */
#include "data/src/repositories/source/endpoint_repository_impl.h"

#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "shared/async/clock.h"
#include "shared/async/spawn.h"
#include "shared/async/when_all.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/platform/connectivity_checker.h"
#include "shared/utils/formatters.h"

#include <tavix/build_settings.h>

#include <exception>

namespace tavix {

namespace {

const QString logName = QStringLiteral("EndpointRepository");


}  // namespace

EndpointBuiltIns EndpointBuiltIns::fromBuildSettings()
{
    return EndpointBuiltIns{{QStringLiteral(TAVIX_SETTING_CATALOG_MIRROR_PRIMARY), QStringLiteral(TAVIX_SETTING_CATALOG_MIRROR_SECONDARY)},
                            QStringLiteral(TAVIX_SETTING_PANEL_ORIGIN),
                            QStringLiteral(TAVIX_SETTING_SUPPORT_BOT_URL),
                            kAppFlavor()};
}

// m_telegramUrl is built from the member m_builtIns, as the parameter has been moved from by then.
// This needs m_builtIns to stay declared before m_telegramUrl.
EndpointRepositoryImpl::EndpointRepositoryImpl(std::shared_ptr<EndpointLocalDataSource> local, std::shared_ptr<DevConfig> devConfig,
                                               std::shared_ptr<EndpointRemoteDataSource> remote,
                                               std::shared_ptr<ConnectivityChecker> connectivity, const Clock& clock,
                                               EndpointBuiltIns builtIns)
    : m_local(std::move(local)),
      m_devConfig(std::move(devConfig)),
      m_remote(std::move(remote)),
      m_connectivity(std::move(connectivity)),
      m_clock(clock),
      m_builtIns(std::move(builtIns)),
      m_telegramUrl(m_builtIns.telegramUrl)
{
}

bool EndpointRepositoryImpl::hasTrustedKeys() const
{
    return m_remote->trustedKeys().hasTrustedKeys();
}

// Gates initialize, refresh and importCode alike: without trusted keys, outside the production
// flavor or with a base URL override, no catalog is loaded, fetched or imported.
bool EndpointRepositoryImpl::canImport() const
{
    return hasTrustedKeys() && m_builtIns.flavor == Flavor::production && !m_devConfig->hasBaseUrlOverride();
}

QUrl EndpointRepositoryImpl::telegramUrl() const
{
    return m_telegramUrl;
}

// Expiry is judged on each call, so a held catalog stops counting once its time comes, without
// being cleared. An expiry text that does not parse also makes it invalid.
bool EndpointRepositoryImpl::isManifestValid() const
{
    if (!m_held) {
        return false;
    }
    const auto expires = parseIsoDateTime(m_held->expiresAt);
    return expires && m_clock.now() < *expires;
}

QList<QUrl> EndpointRepositoryImpl::api() const
{
    QList<QUrl> urls;
    if (isManifestValid()) {
        for (const auto& entry : m_held->api) {
            urls << QUrl(entry);
        }
    }
    return urls;
}

QString EndpointRepositoryImpl::panelOrigin() const
{
    // A valid catalog with an empty panel list still falls back to the built-in origin.
    if (isManifestValid() && !m_held->panel.isEmpty()) {
        return EndpointRemoteDataSource::originOf(QUrl(m_held->panel.first()));
    }
    return m_builtIns.panelOrigin;
}

// Turns a verification exception into nullopt, so one bad text does not stop the other downloads
// or the start.
std::optional<EndpointManifestData> EndpointRepositoryImpl::verifyOrNone(const QString& text, bool allowExpired) const
{
    try {
        return m_remote->verifyNow(text, allowExpired);
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<> EndpointRepositoryImpl::initialize()
{
    if (!canImport()) {
        co_return;
    }
    if (!m_held) {
        if (const auto stored = m_local->manifest()) {
            // A stored catalog that no longer verifies stays in the store and is ignored.
            if (auto catalog = verifyOrNone(*stored, true); catalog && !m_held) {
                // An expired catalog is held too, as allowExpired is true. Its addresses are not
                // offered, but its version still keeps older catalogs out.
                m_held = std::move(catalog);
            }
        }
    }
    const auto checkedAt = m_local->manifestCheckedAt();
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    // A check counts as fresh for less than six hours and only if it is not in the future. One
    // made 7 hours ago leads to a refresh, and so does one dated ahead of the clock, which would
    // otherwise look fresh until six hours past that date.
    const bool fresh = isManifestValid() && checkedAt && now - *checkedAt < freshForMs && now >= *checkedAt;
    if (!fresh) {
        // Spawned rather than awaited, so initialize does not wait for the downloads.
        spawn(refresh(), logName);
    }
}

QCoro::Task<> EndpointRepositoryImpl::refresh()
{
    if (!canImport()) {
        co_return;
    }
    // Callers that arrive during a refresh join it instead of downloading again.
    SharedOp<>::Factory fetch = [this]() { return fetchMirrors(); };
    co_await m_refresh.run(fetch);
}

QCoro::Task<> EndpointRepositoryImpl::fetchMirrors()
{
    // Only a definite offline answer ends the fetch; if the check itself fails, the downloads are
    // tried anyway.
    try {
        if (!ConnectivityChecker::isOnline(co_await m_connectivity->checkConnectivity())) {
            co_return;
        }
    } catch (...) {
        Log::e(QStringLiteral("Connectivity check failed"), logName, describeError(std::current_exception()), StackTrace::current());
    }

    // Built-in mirrors come first, then those of a valid held catalog, without duplicates. The
    // order matters because it settles ties between equal versions below.
    QStringList mirrors;
    for (const auto& mirror : m_builtIns.mirrors) {
        if (!mirrors.contains(mirror)) {
            mirrors << mirror;
        }
    }
    if (isManifestValid()) {
        for (const auto& mirror : m_held->mirrors) {
            if (!mirrors.contains(mirror)) {
                mirrors << mirror;
            }
        }
    }

    std::vector<QCoro::Task<Downloaded>> downloads;
    for (const auto& mirror : mirrors) {
        downloads.push_back(download(QUrl(mirror)));
    }
    const auto results = co_await whenAll(std::move(downloads));

    // With versions 7, none, 9 and 9, the third result is chosen. The pointer refers into results,
    // which must stay alive until the copy below.
    const Downloaded* best = nullptr;
    for (const auto& result : results) {
        if (result && (!best || result->first.version > (*best)->first.version)) {
            best = &result;  // on equal versions the mirror listed first wins
        }
    }
    if (!best) {
        co_return;
    }
    const auto [catalog, text] = **best;
    // A refused catalog may simply be the version already held. The mirrors have then confirmed
    // it, so its check time is renewed. After a failed save the held version differs and no check
    // time is stored.
    if (!co_await accept(catalog, text, false)) {
        co_await markCheckedIfCurrent(catalog);
    }
}

QCoro::Task<EndpointRepositoryImpl::Downloaded> EndpointRepositoryImpl::download(QUrl mirror)
{
    const auto text = co_await m_remote->download(mirror);
    if (!text) {
        co_return std::nullopt;
    }
    // Unlike a stored catalog, a downloaded one must not be expired.
    auto catalog = verifyOrNone(*text, false);
    if (!catalog) {
        co_return std::nullopt;
    }
    co_return std::make_pair(std::move(*catalog), *text);
}

// Queues the work so that the version check, the save and the change of m_held do not interleave
// with another accept, for example when a code is imported during a refresh.
QCoro::Task<bool> EndpointRepositoryImpl::accept(EndpointManifestData catalog, QString text, bool acceptUnchanged)
{
    std::function<QCoro::Task<bool>()> job = [this, catalog, text, acceptUnchanged]() {
        return acceptNow(catalog, text, acceptUnchanged);
    };
    co_return co_await m_acceptChain.enqueue<bool>(job);
}

// No held catalog counts as version 0, so a first one needs at least 1. With 5 held, 4 and 5 are
// refused and 6 is saved. With acceptUnchanged, an identical catalog counts as success, so
// importing the same code twice returns true both times.
QCoro::Task<bool> EndpointRepositoryImpl::acceptNow(EndpointManifestData catalog, QString text, bool acceptUnchanged)
{
    if (acceptUnchanged && m_held && *m_held == catalog) {
        co_return true;
    }
    if ((m_held ? m_held->version : 0) >= catalog.version) {
        co_return false;
    }
    bool saved = false;
    try {
        saved = co_await m_local->saveManifest(text);
    } catch (...) {
        saved = false;
    }
    if (!saved) {
        co_return false;  // the held catalog stays as it was
    }
    // Replaced only after the save succeeded, so memory does not run ahead of the store.
    m_held = std::move(catalog);
    co_await saveCheckedNow();
    co_return true;
}

QCoro::Task<> EndpointRepositoryImpl::markCheckedIfCurrent(EndpointManifestData catalog)
{
    std::function<QCoro::Task<>()> job = [this, catalog]() { return markCheckedIfCurrentNow(catalog); };
    co_await m_acceptChain.enqueue<void>(job);
}

QCoro::Task<> EndpointRepositoryImpl::markCheckedIfCurrentNow(EndpointManifestData catalog)
{
    // Compared inside the queue, so an accept queued earlier has already settled m_held.
    if (m_held && m_held->version == catalog.version) {
        co_await saveCheckedNow();
    }
}

QCoro::Task<> EndpointRepositoryImpl::saveCheckedNow()
{
    try {
        co_await m_local->saveManifestCheckedAt(m_clock.now().toMSecsSinceEpoch());
    } catch (...) {
        // A check time that cannot be stored only brings the next refresh forward.
    }
}

// Gives false whether decoding, verification, the version check or the save fails; the caller
// cannot tell which.
QCoro::Task<bool> EndpointRepositoryImpl::importCode(QString code)
{
    if (!canImport()) {
        co_return false;
    }
    QString text;
    std::optional<EndpointManifestData> catalog;
    try {
        text = EndpointRemoteDataSource::decodeRecoveryCode(code);
        catalog = m_remote->verifyNow(text, false);
    } catch (...) {
        co_return false;
    }
    try {
        co_return co_await accept(*catalog, text, true);
    } catch (...) {
        co_return false;
    }
}

}  // namespace tavix
