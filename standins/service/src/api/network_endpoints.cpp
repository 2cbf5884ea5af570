/*
 * Answers server and country lists, favourites, and the start and stop of a connection. A start
 * picks a server, records an active connection row with a new subscription token and returns a
 * config document together with a sub_url; a request to that URL finds the row by its token and
 * builds the document again through the same function. The row is the shared state: once stop or
 * the user's next start has ended it, the URL no longer yields a document.
 */
#include "standins/service/src/api/network_endpoints.h"

#include "standins/service/src/api/subscription_config.h"
#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/body_fields.h"
#include "standins/service/src/core/list_query.h"
#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/token_store.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUuid>

namespace tavix::standin {

namespace {

const QJsonObject ok{{QStringLiteral("_status"), QStringLiteral("OK")}};

// Both start and subscription build their document here, so a change to the way the credential is
// made reaches both. The same token hashes to the same 64 hex characters, so the credential needs
// no storage of its own.
QJsonObject configFor(const QVariantMap& server, const QString& subToken, const QList<quint16>& ports)
{
    // The document's credentials derive from the subscription token, so the URL and the
    // document given in the start reply always agree.
    return SubscriptionConfig::build(
        server, QString::fromLatin1(QCryptographicHash::hash(subToken.toLatin1(), QCryptographicHash::Sha256).toHex()),
        ports);
}

// Shared by the country list and the country embedded in a server, so both show the same members.
// The names have no table prefix, which suits a query on countries alone.
const QString countryColumns = QStringLiteral(
    "id AS _id, created AS _created, updated AS _updated, iso_name, name, name_en, name_ru, iso_name_3, with_vpn");

}  // namespace

NetworkEndpoints::NetworkEndpoints(ServiceContext& context) : m_context(context), m_plans(context.db) {}

void NetworkEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/network_node"), this, &NetworkEndpoints::servers);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/nation"), this, &NetworkEndpoints::countries);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/network/start"), this, &NetworkEndpoints::start);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/network/stop"), this, &NetworkEndpoints::stop);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/system/status"), this, &NetworkEndpoints::status);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/network/test_speed"), this, &NetworkEndpoints::speedTest);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/favorites/servers"), this, &NetworkEndpoints::addFavourite);
    routes.add(QStringLiteral("DELETE"), QStringLiteral("/api/favorites/servers/{id}"), this, &NetworkEndpoints::removeFavourite);
    routes.add(QStringLiteral("GET"), QStringLiteral("/sub/{key}"), this, &NetworkEndpoints::subscription);
}

QJsonObject NetworkEndpoints::countryJson(const QVariantMap& row)
{
    RowJson json;
    json.flags = {QStringLiteral("with_vpn")};
    return json.toObject(row);
}

ApiReply NetworkEndpoints::servers(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    // The country is added only for embedded={"_country":1}. A missing value or broken JSON gives
    // an empty object and so 0, and true is not a number and gives 0 as well; these requests get
    // the plain list.
    const bool withCountry = QJsonDocument::fromJson(request.queryValue(QStringLiteral("embedded")).toUtf8())
                                 .object()
                                 .value(QStringLiteral("_country"))
                                 .toInt()
                             == 1;
    ListDefinition definition;
    definition.select = QStringLiteral(
        "SELECT s.id AS _id, s.created AS _created, s.updated AS _updated, s.active, s.country_id, s.domain, s.ip, "
        "s.description AS \"desc\", s.active_clients, s.max_clients, s.proto, 0 AS bandwidth_limit, s.for_free_use, "
        "s.private, EXISTS (SELECT 1 FROM favorites f WHERE f.user_id = ? AND f.server_id = s.id) AS is_favorite, "
        "0 AS private_in_usage, s.alive, s.alive AS app_state, s.active_clients AS active_sessions, "
        "'' AS connect_info, s.updated AS last_alive_date, s.created AS deploy_date, 1 AS deploy_succeeded, "
        "0 AS deploy_manual, s.provider, s.hosting, s.disk_usage_percent, s.server_group_id FROM servers s");
    // Fills the one placeholder in the select, the user in the favourites check, so is_favorite is
    // answered for the caller.
    definition.scopeParams = {auth.userId};
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("s.id"), ListField::Type::integer}},
                   {QStringLiteral("active"), {QStringLiteral("s.active"), ListField::Type::flag}},
                   {QStringLiteral("for_free_use"), {QStringLiteral("s.for_free_use"), ListField::Type::flag}},
                   {QStringLiteral("private"), {QStringLiteral("s.private"), ListField::Type::flag}},
                   {QStringLiteral("alive"), {QStringLiteral("s.alive"), ListField::Type::flag}},
                   {QStringLiteral("ip"), {QStringLiteral("s.ip"), ListField::Type::text}},
                   {QStringLiteral("domain"), {QStringLiteral("s.domain"), ListField::Type::text}},
                   {QStringLiteral("country_id"), {QStringLiteral("s.country_id"), ListField::Type::integer}},
                   {QStringLiteral("active_clients"), {QStringLiteral("s.active_clients"), ListField::Type::integer}}};
    definition.defaultOrder = QStringLiteral("s.id");
    definition.tieBreak = QStringLiteral("s.id");
    definition.row.flags = {QStringLiteral("active"),          QStringLiteral("for_free_use"),    QStringLiteral("private"),
                      QStringLiteral("is_favorite"),     QStringLiteral("private_in_usage"), QStringLiteral("alive"),
                      QStringLiteral("app_state"),       QStringLiteral("deploy_succeeded"), QStringLiteral("deploy_manual")};
    if (withCountry) {
        // Costs a further query for a server it decorates, so it is set only on request. A server
        // whose country is not found is returned without _country instead of failing the list.
        definition.decorate = [this](QJsonObject server) {
            const std::optional<QVariantMap> country =
                m_context.db.row(QStringLiteral("SELECT ") + countryColumns + QStringLiteral(" FROM countries WHERE id = ?"),
                                 {server.value(QStringLiteral("country_id")).toInteger()});
            if (country) {
                server.insert(QStringLiteral("_country"), countryJson(*country));
            }
            return server;
        };
    }
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

ApiReply NetworkEndpoints::countries(const ApiRequest& request)
{
    m_context.tokens.optionalAuth(request);
    ListDefinition definition;
    definition.select = QStringLiteral("SELECT ") + countryColumns + QStringLiteral(" FROM countries");
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("id"), ListField::Type::integer}},
                   {QStringLiteral("with_vpn"), {QStringLiteral("with_vpn"), ListField::Type::flag}},
                   {QStringLiteral("name"), {QStringLiteral("name"), ListField::Type::text}},
                   {QStringLiteral("iso_name"), {QStringLiteral("iso_name"), ListField::Type::text}},
                   {QStringLiteral("vip"), {QStringLiteral("vip"), ListField::Type::flag}}};
    definition.defaultOrder = QStringLiteral("id");
    definition.tieBreak = QStringLiteral("id");
    definition.row.flags = {QStringLiteral("with_vpn")};
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

// Picks an active and alive server in one of three ways: automatic ignores the country and leaves
// out private servers, a server id must also match the country, and a country alone gives its
// least loaded server. If no row fits, the result is empty and start reports the error.
std::optional<QVariantMap> NetworkEndpoints::chooseServer(qint64 countryId, qint64 serverId, bool paid, bool automatic)
{
    // With 1 bound, the free-use condition holds for each server; with 0 only servers for free use
    // remain. The text comes last in the WHERE clause, so its value must be bound last.
    const QString usable = QStringLiteral("active = 1 AND alive = 1 AND (? = 1 OR for_free_use = 1)");
    if (automatic) {
        // Load is a share, not a count: 30 of 100 clients (0.3) goes before 20 of 40 (0.5). The
        // factor 1.0 avoids integer division, which would make both 0; the id settles equal
        // shares, so the choice is repeatable.
        return m_context.db.row(QStringLiteral("SELECT * FROM servers WHERE private = 0 AND ") + usable
                                    + QStringLiteral(" ORDER BY active_clients * 1.0 / max_clients, id LIMIT 1"),
                                {paid ? 1 : 0});
    }
    if (serverId > 0) {
        return m_context.db.row(QStringLiteral("SELECT * FROM servers WHERE id = ? AND country_id = ? AND ") + usable,
                                {serverId, countryId, paid ? 1 : 0});
    }
    return m_context.db.row(QStringLiteral("SELECT * FROM servers WHERE country_id = ? AND ") + usable
                                + QStringLiteral(" ORDER BY active_clients * 1.0 / max_clients, id LIMIT 1"),
                            {countryId, paid ? 1 : 0});
}

ApiReply NetworkEndpoints::start(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const JsonReader body = request.jsonBody();
    const bool automatic = body.flag(QStringLiteral("auto"));
    // An automatic start needs neither id. Otherwise country_id is required even with a server id,
    // because chooseServer checks that the two belong together.
    const qint64 countryId = automatic ? 0 : requireInteger(body, QStringLiteral("country_id"));
    const qint64 serverId = automatic ? 0 : body.integer(QStringLiteral("vpn_server_id"));
    const bool paid = m_plans.mainPlan(auth.userId).has_value();
    const std::optional<QVariantMap> server = chooseServer(countryId, serverId, paid, automatic);
    if (!server) {
        // Without a plan the search was limited to servers for free use, so a failure is reported
        // as a missing subscription (403); with a plan it is a server not found (404).
        throw ApiError(paid ? 404 : 403, paid ? QStringLiteral("error.vpn.server_not_found")
                                              : QStringLiteral("error.vpn.subscription_required"));
    }
    // Looked up through the chosen server, since countryId is 0 in an automatic start.
    const QVariantMap country = *m_context.db.row(QStringLiteral("SELECT * FROM countries WHERE id = ?"),
                                                  {server->value(QStringLiteral("country_id"))});
    const QString subToken = QUuid::createUuid().toString(QUuid::Id128) + QUuid::createUuid().toString(QUuid::Id128);
    // The last part runs from 2 to 251 and is the same at each start of a user: user 7 gets 9.
    // User 257 gets 9 too, so the address does not identify a user.
    const QString userIp = QStringLiteral("10.8.0.%1").arg(2 + auth.userId % 250);
    m_context.db.transaction([&] {
        const QString now = ServiceTime::nowText();
        // The user's active rows are ended before the new one is added; in the other order this
        // update would end the new connection too. strftime('%s') counts whole seconds, so a start
        // at 10:00:00 ended at 10:01:30 stores 90.
        m_context.db.exec(QStringLiteral("UPDATE connections SET status = 'success', ended_at = ?, duration_seconds = "
                                         "CAST(strftime('%s', ?) - strftime('%s', started_at) AS INTEGER) "
                                         "WHERE user_id = ? AND status = 'active'"),
                          {now, now, auth.userId});
        m_context.db.exec(QStringLiteral("INSERT INTO connections (user_id, server_id, country_id, started_at, status, "
                                         "protocol, platform, user_ip, sub_token) VALUES (?, ?, ?, ?, 'active', "
                                         "'singbox', 'windows', ?, ?)"),
                          {auth.userId, server->value(QStringLiteral("id")), server->value(QStringLiteral("country_id")),
                           now, userIp, subToken});
    });
    const QByteArray document = QJsonDocument(configFor(*server, subToken, m_context.outboundPorts)).toJson(QJsonDocument::Compact);
    QString subUrl = request.origin + QStringLiteral("/sub/") + subToken;
    // An address set by a test serves one start and is then dropped. This point is reached only
    // after a server was found and the connection written, so a start refused earlier leaves it
    // for the next. The config still comes from the real token.
    if (m_context.nextSubUrl) {
        subUrl = m_context.nextSubUrl->replace(QStringLiteral("{key}"), subToken);
        m_context.nextSubUrl.reset();
    }
    return ApiReply::json(QJsonObject{
        {QStringLiteral("protocol"), QStringLiteral("singbox")},
        {QStringLiteral("ip"), server->value(QStringLiteral("ip")).toString()},
        {QStringLiteral("country_code"), country.value(QStringLiteral("iso_name")).toString()},
        {QStringLiteral("user_ip"), userIp},
        {QStringLiteral("connection_string"), QString()},
        {QStringLiteral("sub_url"), subUrl},
        {QStringLiteral("config"), QString::fromLatin1(document.toBase64())},
        {QStringLiteral("vpn_server_id"), server->value(QStringLiteral("id")).toLongLong()},
        {QStringLiteral("country_id"), server->value(QStringLiteral("country_id")).toLongLong()}});
}

ApiReply NetworkEndpoints::stop(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const QString now = ServiceTime::nowText();
    // Clears sub_token as well, so the ended row no longer holds it. The number of changed rows
    // tells whether there was something to stop: a second stop in a row changes none and is
    // refused.
    const int ended = m_context.db
                          .exec(QStringLiteral("UPDATE connections SET status = 'success', ended_at = ?, "
                                               "duration_seconds = CAST(strftime('%s', ?) - strftime('%s', started_at) "
                                               "AS INTEGER), sub_token = NULL WHERE user_id = ? AND status = 'active'"),
                                {now, now, auth.userId})
                          .numRowsAffected();
    if (ended == 0) {
        throw ApiError::badRequest(QStringLiteral("error.vpn.not_connected"));
    }
    return ApiReply::json(ok);
}

ApiReply NetworkEndpoints::status(const ApiRequest& request)
{
    m_context.tokens.optionalAuth(request);
    return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")},
                                      {QStringLiteral("status"), QStringLiteral("ok")},
                                      {QStringLiteral("time"), ServiceTime::nowText()}});
}

ApiReply NetworkEndpoints::speedTest(const ApiRequest& request)
{
    m_context.tokens.authenticate(request);
    const qint64 serverId = requireInteger(request.jsonBody(), QStringLiteral("vpn_server_id"));
    const QVariant clients =
        m_context.db.scalar(QStringLiteral("SELECT active_clients FROM servers WHERE id = ?"), {serverId});
    // An invalid value stands for a missing server, as opposed to a server with 0 clients.
    if (!clients.isValid()) {
        throw ApiError::notFound();
    }
    const qint64 load = clients.toLongLong();
    // The figures are computed, not measured, so the same server and load give the same result.
    // Server 3 with 10 clients gets upload 40 + 31 % 60 = 71 and download 80 + 49 % 400 = 129.
    return ApiReply::json(QJsonObject{{QStringLiteral("upload"), 40 + (serverId * 7 + load) % 60},
                                      {QStringLiteral("download"), 80 + (serverId * 13 + load) % 400},
                                      {QStringLiteral("unit"), QStringLiteral("Mbps")}});
}

ApiReply NetworkEndpoints::addFavourite(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const qint64 serverId = requireInteger(request.jsonBody(), QStringLiteral("server_id"));
    if (!m_context.db.scalar(QStringLiteral("SELECT id FROM servers WHERE id = ?"), {serverId}).isValid()) {
        throw ApiError::notFound();
    }
    // Where the table's key forbids duplicates, OR IGNORE passes over a pair it already holds, and
    // the reply is 201 either way.
    m_context.db.exec(QStringLiteral("INSERT OR IGNORE INTO favorites (user_id, server_id) VALUES (?, ?)"),
                      {auth.userId, serverId});
    return ApiReply::json(ok, 201);
}

ApiReply NetworkEndpoints::removeFavourite(const ApiRequest& request, qint64 serverId)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    // The user is part of the condition, so a caller removes only their own favourite; a server
    // that is not among them gives a 404.
    const int removed = m_context.db
                            .exec(QStringLiteral("DELETE FROM favorites WHERE user_id = ? AND server_id = ?"),
                                  {auth.userId, serverId})
                            .numRowsAffected();
    if (removed == 0) {
        throw ApiError::notFound();
    }
    return ApiReply::json(ok);
}

// Reads no login: the token in the path selects the connection. The connection must still be
// active, so after a newer start the old token gives a 404 although it remains in its row.
ApiReply NetworkEndpoints::subscription(const ApiRequest& request)
{
    const QString token = request.path.section(QLatin1Char('/'), -1);
    const std::optional<QVariantMap> server = m_context.db.row(
        QStringLiteral("SELECT s.* FROM connections c JOIN servers s ON s.id = c.server_id "
                       "WHERE c.sub_token = ? AND c.status = 'active'"),
        {token});
    // A path that ends in a slash yields an empty token, which is refused whatever the query
    // found.
    if (token.isEmpty() || !server) {
        throw ApiError::notFound();
    }
    return ApiReply::json(configFor(*server, token, m_context.outboundPorts));
}

}  // namespace tavix::standin
