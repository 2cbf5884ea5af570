/*
 * Serves the client its remote configuration and stores the log batches it uploads. The
 * configuration is built anew for each call from fixed defaults, the first service origin and the
 * overrides in the shared context. An upload is checked for size and shape, then stored once per
 * batch id, so a client can repeat it after a lost reply. Neither route requires a valid token.
 */
#include "standins/service/src/api/app_endpoints.h"

#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/body_fields.h"
#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/token_store.h"

#include <QJsonDocument>

namespace tavix::standin {

namespace {
// 2,097,152 bytes, eight times the batch_max_bytes of 262,144 announced in the configuration, so a
// client that keeps to its setting stays well below the limit.
constexpr qsizetype maxBatchBytes = 2 * 1024 * 1024;
}

AppEndpoints::AppEndpoints(ServiceContext& context) : m_context(context) {}

void AppEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/app/config"), this, &AppEndpoints::config);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/app/logs"), this, &AppEndpoints::logs);
}

QJsonObject AppEndpoints::configuration() const
{
    // With no origin known the links become relative paths such as "/plans", and the "site" link
    // is empty.
    const QString site = m_context.origins.isEmpty() ? QString() : m_context.origins.front();
    QJsonObject config{
        {QStringLiteral("update"),
         QJsonObject{{QStringLiteral("status"), QStringLiteral("none")},
                     {QStringLiteral("changelog"), QJsonValue()},
                     {QStringLiteral("latest_build"), 1},
                     {QStringLiteral("latest_version"), QStringLiteral("1.0.0")},
                     {QStringLiteral("min_build"), 1},
                     {QStringLiteral("min_version"), QStringLiteral("1.0.0")},
                     {QStringLiteral("store_url"), site + QStringLiteral("/download")}}},
        {QStringLiteral("logs"),
         QJsonObject{{QStringLiteral("enabled"), true},
                     {QStringLiteral("level"), QStringLiteral("info")},
                     {QStringLiteral("batch_max_bytes"), 262144},
                     {QStringLiteral("batch_max_entries"), 500},
                     {QStringLiteral("buffer_max_bytes"), 5242880},
                     {QStringLiteral("flush_interval_sec"), 300},
                     {QStringLiteral("flush_threshold_entries"), 200},
                     {QStringLiteral("http_bodies_on_error"), true}}},
        {QStringLiteral("links"),
         QJsonObject{{QStringLiteral("cabinet"), site + QStringLiteral("/cabinet")},
                     {QStringLiteral("plans"), site + QStringLiteral("/plans")},
                     {QStringLiteral("sign_up"), site + QStringLiteral("/sign-up")},
                     {QStringLiteral("sign_in"), site + QStringLiteral("/sign-in")},
                     {QStringLiteral("forgot_password"), site + QStringLiteral("/forgot-password")},
                     {QStringLiteral("terms"), site + QStringLiteral("/terms")},
                     {QStringLiteral("privacy"), site + QStringLiteral("/privacy")},
                     {QStringLiteral("rules"), site + QStringLiteral("/rules")},
                     {QStringLiteral("site"), site}}},
        {QStringLiteral("features"), QJsonObject{}},
        {QStringLiteral("config_ttl_sec"), 3600},
        {QStringLiteral("logs_override_until"), QJsonValue()}};
    // Overrides apply last and replace whole top-level entries; nested objects are not merged.
    // Overriding "logs" with {"enabled":false} therefore also removes level, the batch limits and
    // the other log settings. Keys that are not among the defaults are added.
    for (auto it = m_context.appConfigOverride.begin(); it != m_context.appConfigOverride.end(); ++it) {
        config.insert(it.key(), it.value());
    }
    return config;
}

ApiReply AppEndpoints::config(const ApiRequest&)
{
    // The same for everyone; a stale token is no refusal, as the configuration client cannot refresh one.
    return ApiReply::json(configuration());
}

ApiReply AppEndpoints::logs(const ApiRequest& request)
{
    // A batch can arrive before sign-in or with a stale token, so the user is optional here and
    // only decides what goes into user_id.
    const std::optional<AuthContext> auth = m_context.tokens.lenientAuth(request);
    // Tested before parsing, so an oversized body costs no JSON work. A body of exactly the limit
    // still passes.
    if (request.body.size() > maxBatchBytes) {
        throw ApiError(413, QStringLiteral("error.payload_too_large"));
    }
    const JsonReader body = request.jsonBody();
    const QString batchId = requireText(body, QStringLiteral("id"));
    if (!body.optArray(QStringLiteral("logs"))) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    const qsizetype entries = body.array(QStringLiteral("logs")).size();
    // The lookup and the insert share one transaction, so the decision and the stored row belong
    // together. Only the batch id is compared, not the content. A first upload of 40 entries
    // answers accepted 40 and duplicates 0; sending it again stores nothing and answers accepted 0
    // and duplicates 40.
    const bool duplicate = m_context.db.transaction([&] {
        if (m_context.db.scalar(QStringLiteral("SELECT id FROM client_logs WHERE batch_id = ?"), {batchId}).isValid()) {
            return true;
        }
        // Stores the whole body, not just the entries. Without a user the value is a null QVariant
        // typed as qint64, which is bound as SQL NULL.
        m_context.db.exec(QStringLiteral("INSERT INTO client_logs (batch_id, user_id, body, received) VALUES (?, ?, ?, ?)"),
                          {batchId, auth ? QVariant(auth->userId) : QVariant(QMetaType::fromType<qint64>()),
                           QString::fromUtf8(QJsonDocument(body.object()).toJson(QJsonDocument::Compact)),
                           ServiceTime::nowText()});
        return false;
    });
    return ApiReply::json(QJsonObject{{QStringLiteral("accepted"), duplicate ? 0 : entries},
                                      {QStringLiteral("duplicates"), duplicate ? entries : 0},
                                      {QStringLiteral("rejected"), 0}});
}

}  // namespace tavix::standin
