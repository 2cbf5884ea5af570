/*
 * Fetches the remote configuration and keeps a cached copy that counts only for the context it was
 * fetched in. Around fetchNow, fetch turns exceptions into failures; fetchNow builds the query,
 * downloads, checks that the context held still and saves. The saved record is parsed by
 * readCached, which compares contexts and gives back nothing on a mismatch. One side writes the
 * format that the other reads, so the two must change together.
 */
#include "data/src/repositories/source/app_config_repository_impl.h"

#include "data/src/repositories/mapper/app_config_data_mapper.h"
#include "data/src/repositories/model/client_log_entry_data.h"
#include "data/src/repositories/source/remote/app_config_remote_data_source.h"
#include "shared/async/clock.h"
#include "shared/json/json_reader.h"

#include <QJsonDocument>

#include <exception>

namespace tavix {

namespace {

// These names are shared by the writer in fetchNow and the reader in readCached; after a rename,
// records already stored read as absent.
const QString configKey = QStringLiteral("config");
const QString fetchedAtKey = QStringLiteral("fetched_at");
const QString contextKey = QStringLiteral("context");

// Contexts compare as JSON texts; a stored one comes back through the parser, so both sides are
// written in the parser's member order.
QByteArray canonical(const QByteArray& json)
{
    // Qt objects keep their members sorted by key, so {"b":1,"a":2} becomes {"a":2,"b":1}.
    return QJsonDocument(JsonReader::parseObject(json).object()).toJson(QJsonDocument::Compact);
}

}  // namespace

// The clock is held by reference and must outlive the repository.
AppConfigRepositoryImpl::AppConfigRepositoryImpl(std::shared_ptr<AppConfigRemoteDataSource> remote,
                                                 std::shared_ptr<AppConfigLocalDataSource> local, const Clock& clock)
    : m_remote(std::move(remote)), m_local(std::move(local)), m_clock(clock)
{
}

AppConfigQuery AppConfigRepositoryImpl::buildQuery(qint64 build, const std::optional<QString>& deviceId,
                                                   const QString& version) const
{
    AppConfigQuery query{{QStringLiteral("platform"), platform},
                         {QStringLiteral("version"), version},
                         {QStringLiteral("build"), build},
                         {QStringLiteral("lang"), m_local->language()}};
    // Without a device id the parameter is left out, not sent empty.
    if (deviceId) {
        query.emplace_back(QStringLiteral("device_id"), *deviceId);
    }
    return query;
}

QCoro::Task<Either<std::optional<CachedAppConfig>>> AppConfigRepositoryImpl::fetch(qint64 build,
                                                                                    std::optional<QString> deviceId,
                                                                                    QString version)
{
    try {
        // The await must stay inside the try, as exceptions from fetchNow surface here.
        co_return co_await fetchNow(build, std::move(deviceId), std::move(version));
    } catch (const RemoteException& error) {
        // Handlers are tried in order, so this one stands first and a remote error keeps its own
        // details.
        co_return failure(error);
    } catch (const std::exception& error) {
        co_return failure(RemoteException(RemoteExceptionKind::unknown, std::nullopt, std::nullopt,
                                          ErrorCause{QStringLiteral("AppConfigError"), QString::fromUtf8(error.what()), std::nullopt}));
    }
}

QCoro::Task<std::optional<CachedAppConfig>> AppConfigRepositoryImpl::fetchNow(qint64 build, std::optional<QString> deviceId,
                                                                              QString version)
{
    // Numbered before the first await, so the order of starting decides who may save, not the
    // order of the replies.
    const quint64 fetchNumber = ++m_fetchCounter;
    const AppConfigQuery query = buildQuery(build, deviceId, version);
    const OrderedJson context = co_await m_local->buildCacheContext(query);
    const QByteArray before = context.toJson();
    const AppConfigData data = co_await m_remote->fetchConfig(query);
    const QByteArray after = (co_await m_local->buildCacheContext(query)).toJson();
    // The plain texts can be compared because the same builder made both. A mismatch is no
    // failure: the caller gets a success without a value, and nothing is saved.
    if (before != after) {
        co_return std::nullopt;  // user, language or API base changed meanwhile
    }
    CachedAppConfig cached{AppConfigDataMapper::toModel(data), m_clock.now().toUTC()};
    // If fetch 2 starts while fetch 1 runs, the counter is 2, so fetch 1 still returns its config
    // but doesn't save it, even when fetch 2 fails.
    if (m_fetchCounter == fetchNumber) {
        OrderedJson record = OrderedJson::object();
        // Stores the data form, not the mapped one, because readCached parses it again and maps it
        // then.
        record.set(configKey, data.toJson())
            .set(fetchedAtKey, clientLogTimeText(cached.fetchedAt))
            .set(contextKey, context);
        co_await m_local->saveCachedConfig(QString::fromUtf8(record.toJson()));
    }
    co_return cached;
}

QCoro::Task<std::optional<CachedAppConfig>> AppConfigRepositoryImpl::readCached(qint64 build, std::optional<QString> deviceId,
                                                                                QString version)
{
    const std::optional<QString> stored = m_local->readCachedConfig();
    if (!stored) {
        co_return std::nullopt;
    }
    try {
        const JsonReader record = JsonReader::parseObject(stored->toUtf8());
        const OrderedJson current = co_await m_local->buildCacheContext(buildQuery(build, deviceId, version));
        const QJsonValue storedContext = record.object().value(contextKey);
        // A missing context isn't an object either, so such a record is refused.
        if (!storedContext.isObject()
            || QJsonDocument(storedContext.toObject()).toJson(QJsonDocument::Compact) != canonical(current.toJson())) {
            co_return std::nullopt;
        }
        // Cut out as text because fromJsonText does its own parsing.
        const std::optional<QByteArray> config = JsonReader::rawMember(stored->toUtf8(), configKey);
        const QJsonValue fetchedAt = record.object().value(fetchedAtKey);
        const std::optional<QDateTime> time = fetchedAt.isString() ? parseClientLogTime(fetchedAt.toString()) : std::nullopt;
        if (!config || !time) {
            co_return std::nullopt;
        }
        co_return CachedAppConfig{AppConfigDataMapper::toModel(AppConfigData::fromJsonText(*config)), *time};
    } catch (const std::exception&) {
        co_return std::nullopt;  // unreadable: treated as absent, left in place
    }
}

}  // namespace tavix
