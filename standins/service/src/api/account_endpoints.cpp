/*
 * Answers the requests a signed-in user makes about their own account, plans, sessions and
 * connections. Each handler first calls tokens.authenticate and then binds the returned user or
 * session id into its SQL, so ids from the path cannot reach another user's rows. Refusals leave
 * as ApiError exceptions rather than return values. The two listing handlers, sessions and
 * history, only describe their query in a ListDefinition and let ListQuery apply the request to
 * it. Plan lookups and their JSON form come from the shared m_plans.
 */
#include "standins/service/src/api/account_endpoints.h"

#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/list_query.h"
#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/token_store.h"
#include "standins/service/src/security/user_directory.h"

#include <QDate>
#include <QJsonDocument>

namespace tavix::standin {

namespace {

const QJsonObject ok{{QStringLiteral("_status"), QStringLiteral("OK")}};

// Reads a required yyyy-MM-dd date. A missing value, another format or an impossible day such as
// 30 February all give an invalid QDate and end in a 400 whose key names the parameter, for
// example "error.query.date_from". Callers test hasQuery first when the date is optional.
QDate queryDate(const ApiRequest& request, const QString& key)
{
    const QDate date = QDate::fromString(request.queryValue(key), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        throw ApiError::badRequest(QStringLiteral("error.query.") + key);
    }
    return date;
}

}  // namespace

AccountEndpoints::AccountEndpoints(ServiceContext& context) : m_context(context), m_plans(context.db) {}

// An {id} in a pattern reaches its handler as the qint64 argument. DELETE on /api/user/sessions is
// registered twice with different meanings: with an id it ends that one session, without an id it
// ends all but the caller's.
void AccountEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/account/own"), this, &AccountEndpoints::own);
    routes.add(QStringLiteral("PATCH"), QStringLiteral("/api/account/{id}"), this, &AccountEndpoints::changePassword);
    routes.add(QStringLiteral("DELETE"), QStringLiteral("/api/user/remove"), this, &AccountEndpoints::remove);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/subscription/active"), this, &AccountEndpoints::activePlan);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/subscription/clients"), this, &AccountEndpoints::traffic);
    routes.add(QStringLiteral("PATCH"), QStringLiteral("/api/user_subscription/{id}"), this, &AccountEndpoints::setAutoRenewal);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/user/info"), this, &AccountEndpoints::personalInfo);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/user/sessions"), this, &AccountEndpoints::sessions);
    routes.add(QStringLiteral("DELETE"), QStringLiteral("/api/user/sessions/{id}"), this, &AccountEndpoints::deleteSession);
    routes.add(QStringLiteral("DELETE"), QStringLiteral("/api/user/sessions"), this, &AccountEndpoints::deleteOtherSessions);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/user/connection_history"), this, &AccountEndpoints::history);
}

ApiReply AccountEndpoints::own(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    // This row and the session row below are dereferenced directly, so both ids from authenticate
    // must belong to existing rows.
    const QVariantMap user = *m_context.db.row(QStringLiteral("SELECT * FROM users WHERE id = ?"), {auth.userId});
    const QVariantMap session =
        *m_context.db.row(QStringLiteral("SELECT * FROM sessions WHERE id = ?"), {auth.sessionId});
    // COUNT without GROUP BY yields one row even when nobody was invited, so there is a row to
    // dereference and the count is then 0.
    const QVariantMap invited = *m_context.db.row(
        QStringLiteral("SELECT COUNT(*) AS count FROM users WHERE inviter_id = ? AND deleted = 0"), {auth.userId});
    // Fetched once and used three times below: for plan_type, for the connection limit and for the
    // optional _active_plans list. plan_type is taken from the first entry, so the order
    // activePlans returns decides which type is reported. Without a plan the reply has type 0 and
    // 1 connection; with at least one it has 5 connections.
    const QList<QVariantMap> active = m_plans.activePlans(auth.userId);
    // Browser, platform, ip and lastauth describe the calling session, not the user, so two
    // devices of one account get different values here.
    QJsonObject account{
        {QStringLiteral("_id"), auth.userId},
        {QStringLiteral("_created"), user.value(QStringLiteral("created")).toString()},
        {QStringLiteral("_updated"), user.value(QStringLiteral("updated")).toString()},
        {QStringLiteral("approved"), user.value(QStringLiteral("approved")).toInt() != 0},
        {QStringLiteral("browser"), session.value(QStringLiteral("browser")).toString()},
        {QStringLiteral("platform"), session.value(QStringLiteral("platform")).toString()},
        {QStringLiteral("ip"), session.value(QStringLiteral("ip")).toString()},
        {QStringLiteral("country_id"), user.value(QStringLiteral("country_id")).toLongLong()},
        {QStringLiteral("language_id"), user.value(QStringLiteral("language_id")).toLongLong()},
        {QStringLiteral("lastauth"), session.value(QStringLiteral("created")).toString()},
        {QStringLiteral("locked"), user.value(QStringLiteral("locked")).toInt() != 0},
        {QStringLiteral("own"), true},
        {QStringLiteral("plan_type"), active.isEmpty() ? 0 : active.front().value(QStringLiteral("type")).toInt()},
        {QStringLiteral("user_id"), auth.userId},
        {QStringLiteral("username"), user.value(QStringLiteral("username")).toString()},
        {QStringLiteral("number_of_vpn_connects"), active.isEmpty() ? 1 : 5},
        {QStringLiteral("coupon_used"), user.value(QStringLiteral("coupon_used")).toInt() != 0},
        {QStringLiteral("invite_link"), user.value(QStringLiteral("invite_link")).toString()},
        {QStringLiteral("invited_amount"), user.value(QStringLiteral("ref_amount")).toDouble()},
        {QStringLiteral("invited_count"), invited.value(QStringLiteral("count")).toLongLong()},
        {QStringLiteral("inviter_id"), user.value(QStringLiteral("inviter_id")).toLongLong()},
        {QStringLiteral("username_changed"), user.value(QStringLiteral("username_changed")).toInt() != 0},
        {QStringLiteral("count_of_active_private_vpn"), 0}};
    // The parameter is a JSON object in text form, for example {"_active_plans":1,"_last_plan":1}.
    // Missing or malformed text parses to an empty object, whose values read as 0, so the extras
    // are left out without an error. Only the number 1 switches one on; a JSON true also reads as
    // 0.
    const QJsonObject embedded =
        QJsonDocument::fromJson(request.queryValue(QStringLiteral("embedded")).toUtf8()).object();
    if (embedded.value(QStringLiteral("_active_plans")).toInt() == 1) {
        QJsonArray plans;
        for (const QVariantMap& plan : active) {
            plans.push_back(m_plans.userPlanJson(plan));
        }
        account.insert(QStringLiteral("_active_plans"), plans);
    }
    if (embedded.value(QStringLiteral("_last_plan")).toInt() == 1) {
        // The highest id is the latest plan. There is no filter on its state, so a plan that has
        // ended can be returned too. A user without any plan gets an explicit null, which keeps
        // the key present whenever it was asked for.
        const std::optional<QVariantMap> last = m_context.db.row(
            QStringLiteral("SELECT * FROM user_plans WHERE user_id = ? ORDER BY id DESC LIMIT 1"), {auth.userId});
        account.insert(QStringLiteral("_last_plan"), last ? QJsonValue(m_plans.userPlanJson(*last)) : QJsonValue());
    }
    return ApiReply::json(account);
}

ApiReply AccountEndpoints::changePassword(const ApiRequest& request, qint64 accountId)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    if (accountId != auth.userId) {
        throw ApiError(403, QStringLiteral("error.forbidden"));
    }
    const JsonReader body = request.jsonBody();
    const QString password = body.text(QStringLiteral("password"));
    if (!UserDirectory::validPassword(password)) {
        throw ApiError::badRequest(QStringLiteral("error.bad_password"));
    }
    // 400, not 401: a 401 would make the client refresh its token and send the same wrong password again.
    if (!m_context.users.passwordMatches(auth.userId, body.text(QStringLiteral("old_password")))) {
        throw ApiError::badRequest(QStringLiteral("error.wrong_auth"));
    }
    m_context.users.setPassword(auth.userId, password);
    return ApiReply::json(ok);
}

// Only records a mail of kind 'remove' for the user's name. The users row, sessions and tokens are
// not touched here, so the reply confirms the request and not a deletion.
ApiReply AccountEndpoints::remove(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const QString username =
        m_context.db.scalar(QStringLiteral("SELECT username FROM users WHERE id = ?"), {auth.userId}).toString();
    m_context.db.exec(QStringLiteral("INSERT INTO mails (username, kind, link, created) VALUES (?, 'remove', '', ?)"),
                      {username, ServiceTime::nowText()});
    return ApiReply::json(QJsonObject{{QStringLiteral("confirmation_sent"), true}});
}

ApiReply AccountEndpoints::activePlan(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const std::optional<QVariantMap> plan = m_plans.mainPlan(auth.userId);
    // Having no main plan is a normal state, answered with an empty object and not with a 404.
    return ApiReply::json(plan ? m_plans.userPlanJson(*plan) : QJsonObject{});
}

// Estimates traffic from connection time instead of measuring it: the seconds of connections
// started in the last 24 hours times 125,000 bytes. One hour gives 3,600 * 125,000 = 450,000,000
// bytes. A connection is counted by its start time, and then with its whole duration. Users
// without a main plan are limited to 1,073,741,824 bytes, which about 8,590 seconds use up;
// used_bytes is not capped at that total.
ApiReply AccountEndpoints::traffic(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const bool limited = !m_plans.mainPlan(auth.userId).has_value();
    // SUM over no rows is NULL in SQL; COALESCE turns it into 0 for a user without recent
    // connections.
    const qint64 used =
        m_context.db.scalar(QStringLiteral("SELECT COALESCE(SUM(duration_seconds), 0) FROM connections WHERE user_id = ? "
                                           "AND started_at >= ?"),
                            {auth.userId, ServiceTime::text(ServiceTime::now().addDays(-1))})
            .toLongLong()
        * 125'000;
    // For an unlimited user total_bytes is 0, so it has a meaning only when is_limited is true.
    return ApiReply::json(QJsonObject{
        {QStringLiteral("quota"),
         QJsonObject{{QStringLiteral("is_limited"), limited},
                     {QStringLiteral("day"), ServiceTime::now().date().toString(Qt::ISODate)},
                     {QStringLiteral("total_bytes"), limited ? 1'073'741'824LL : 0LL},
                     {QStringLiteral("used_bytes"), used}}}});
}

ApiReply AccountEndpoints::setAutoRenewal(const ApiRequest& request, qint64 planId)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const JsonReader body = request.jsonBody();
    // A missing flag is refused before flag() reads it, so an incomplete body cannot change the
    // renewal setting.
    if (!body.optFlag(QStringLiteral("auto_renewal"))) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    // The user_id condition is the ownership check. A plan of another user changes no row, and so
    // gets the same 404 as an id that does not exist.
    const int changed =
        m_context.db
            .exec(QStringLiteral("UPDATE user_plans SET auto_renewal = ?, updated = ? WHERE id = ? AND user_id = ?"),
                  {body.flag(QStringLiteral("auto_renewal")) ? 1 : 0, ServiceTime::nowText(), planId, auth.userId})
            .numRowsAffected();
    if (changed == 0) {
        throw ApiError::notFound();
    }
    return ApiReply::json(ok);
}

// Reports the user_ip of the newest active connection, as if the caller were seen through the VPN,
// and falls back to the request's remote address when there is none. The location, provider and
// platform values are constants and do not follow that address.
ApiReply AccountEndpoints::personalInfo(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const QString ip = m_context.db
                           .scalar(QStringLiteral("SELECT user_ip FROM connections WHERE user_id = ? AND status = "
                                                  "'active' ORDER BY id DESC LIMIT 1"),
                                   {auth.userId})
                           .toString();
    return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")},
                                      {QStringLiteral("browser"), QStringLiteral("TavixVPN")},
                                      {QStringLiteral("city"), QStringLiteral("Loopback")},
                                      {QStringLiteral("country"), QStringLiteral("Germany")},
                                      {QStringLiteral("country_code"), QStringLiteral("DE")},
                                      {QStringLiteral("country_code_3"), QStringLiteral("DEU")},
                                      {QStringLiteral("country_id"), 1},
                                      {QStringLiteral("ip"), ip.isEmpty() ? request.remote.toString() : ip},
                                      {QStringLiteral("latitude"), 52.52},
                                      {QStringLiteral("longitude"), 13.405},
                                      {QStringLiteral("platform"), QStringLiteral("Windows")},
                                      {QStringLiteral("provider"), QStringLiteral("Stand-in ISP")}});
}

ApiReply AccountEndpoints::sessions(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    ListDefinition definition;
    definition.select = QStringLiteral("SELECT id AS _id, browser, platform, device_type, (id = ?) AS is_current, "
                                 "last_seen_at FROM sessions");
    definition.scope = QStringLiteral("user_id = ? AND active = 1");
    // The session id comes first because its placeholder stands in the select text, ahead of the
    // user_id one in the scope. Swapping them would compare session ids with a user id and list
    // the wrong rows.
    definition.scopeParams = {auth.sessionId, auth.userId};
    // Maps the names a request may use to real columns, so that _id, an alias in the reply,
    // resolves to id in the query.
    definition.fields = {{QStringLiteral("last_seen_at"), {QStringLiteral("last_seen_at"), ListField::Type::text}},
                   {QStringLiteral("_id"), {QStringLiteral("id"), ListField::Type::integer}}};
    definition.defaultOrder = QStringLiteral("last_seen_at DESC");
    // Sessions last seen at the same moment would otherwise have no fixed order and could change
    // places between two requests.
    definition.tieBreak = QStringLiteral("id DESC");
    definition.defaultMaxResults = 100;
    // The comparison with the caller's session yields 0 or 1 in SQL; this marks the column as a
    // flag.
    definition.row.flags = {QStringLiteral("is_current")};
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

ApiReply AccountEndpoints::deleteSession(const ApiRequest& request, qint64 sessionId)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    // Ending the session and revoking its tokens belong together, so both run in one transaction.
    // The update must come first: revokeSession gets only the session id, and it is this WHERE
    // clause that proves the session is the caller's. A foreign, unknown or already ended session
    // changes no row and throws before any token is revoked. The caller's current session is not
    // excluded.
    m_context.db.transaction([&] {
        const int changed =
            m_context.db
                .exec(QStringLiteral("UPDATE sessions SET active = 0 WHERE id = ? AND user_id = ? AND active = 1"),
                      {sessionId, auth.userId})
                .numRowsAffected();
        if (changed == 0) {
            throw ApiError::notFound();
        }
        m_context.tokens.revokeSession(sessionId);
    });
    return ApiReply::json(ok);
}

ApiReply AccountEndpoints::deleteOtherSessions(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    // Both statements spare the calling session, so the client can go on using its token. The
    // number of changed rows is not checked: with no other session the answer is still OK, unlike
    // in deleteSession.
    m_context.db.transaction([&] {
        m_context.db.exec(QStringLiteral("UPDATE tokens SET revoked = 1 WHERE user_id = ? AND session_id <> ?"),
                          {auth.userId, auth.sessionId});
        m_context.db.exec(QStringLiteral("UPDATE sessions SET active = 0 WHERE user_id = ? AND id <> ?"),
                          {auth.userId, auth.sessionId});
    });
    return ApiReply::json(ok);
}

ApiReply AccountEndpoints::history(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    ListDefinition definition;
    // The LEFT JOIN keeps connections whose country has no row, and COALESCE gives them empty text
    // instead of NULL. For server_country, id 8 shows the country's name (8 % 4 = 0) while ids 9,
    // 10 and 11 show iso_name; country_code is iso_name throughout.
    definition.select = QStringLiteral(
        "SELECT c.id AS _id, c.started_at AS date, c.duration_seconds, (c.status = 'active') AS is_active, "
        "c.status, c.message, c.platform, "
        // Most rows carry the country's two-letter code, every fourth its name, as the service mixes them.
        "CASE WHEN c.id % 4 = 0 THEN COALESCE(n.name, '') ELSE COALESCE(n.iso_name, '') END AS server_country, "
        "COALESCE(n.iso_name, '') AS country_code, c.user_ip, c.protocol "
        "FROM connections c LEFT JOIN countries n ON n.id = c.country_id");
    // Each condition added below appends its placeholder and its parameter in the same step. Keep
    // that pairing and order, since the values are bound by position.
    definition.scope = QStringLiteral("c.user_id = ?");
    definition.scopeParams = {auth.userId};
    // started_at is compared as text with a plain yyyy-MM-dd value. This depends on the stored
    // times beginning with the date in that same form; a time on the given day then sorts after
    // the bare date and is included.
    if (request.hasQuery(QStringLiteral("date_from"))) {
        definition.scope += QStringLiteral(" AND c.started_at >= ?");
        definition.scopeParams.push_back(queryDate(request, QStringLiteral("date_from")).toString(Qt::ISODate));
    }
    if (request.hasQuery(QStringLiteral("date_to"))) {
        definition.scope += QStringLiteral(" AND c.started_at < ?");
        // date_to is inclusive. The limit moves to the following day and is compared with <, so a
        // date_to on the 31st becomes "before the 1st" and connections late on the 31st still
        // count. Comparing with <= against the bare date would drop them.
        definition.scopeParams.push_back(queryDate(request, QStringLiteral("date_to")).addDays(1).toString(Qt::ISODate));
    }
    definition.fields = {{QStringLiteral("date"), {QStringLiteral("c.started_at"), ListField::Type::text}},
                   {QStringLiteral("status"), {QStringLiteral("c.status"), ListField::Type::text}}};
    definition.defaultOrder = QStringLiteral("c.started_at DESC");
    // Gives connections with the same start time a fixed order, newest id first.
    definition.tieBreak = QStringLiteral("c.id DESC");
    definition.row.flags = {QStringLiteral("is_active")};
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

}  // namespace tavix::standin
