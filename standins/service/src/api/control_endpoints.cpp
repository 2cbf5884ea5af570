/*
 * Lets a test steer the running service and look into it. The handlers share the ServiceContext:
 * some change the database, tokens or fault rules, some leave an override there for other
 * endpoints to pick up later, and the rest read state back. Overrides outlast the request that set
 * them, so a test that needs a known start calls reset first. Refused input is thrown as an
 * ApiError.
 */
#include "standins/service/src/api/control_endpoints.h"

#include "standins/service/src/api/plan_records.h"
#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/body_fields.h"
#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/catalog_signer.h"
#include "standins/service/src/security/certificate_authority.h"
#include "standins/service/src/security/token_store.h"
#include "standins/service/src/security/user_directory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

namespace tavix::standin {

namespace {
const QJsonObject ok{{QStringLiteral("_status"), QStringLiteral("OK")}};
}

ControlEndpoints::ControlEndpoints(ServiceContext& context, DemoSeeder& seeder) : m_context(context), m_seeder(seeder) {}

// Faults and requests each use one path for several handlers, told apart by the method alone.
void ControlEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("GET"), QStringLiteral("/control/info"), this, &ControlEndpoints::info);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/reset"), this, &ControlEndpoints::reset);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/users"), this, &ControlEndpoints::addUser);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/token_lifetime"), this, &ControlEndpoints::tokenLifetime);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/expire_tokens"), this, &ControlEndpoints::expireTokens);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/revoke_tokens"), this, &ControlEndpoints::revokeTokens);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/faults"), this, &ControlEndpoints::addFault);
    routes.add(QStringLiteral("GET"), QStringLiteral("/control/faults"), this, &ControlEndpoints::faults);
    routes.add(QStringLiteral("DELETE"), QStringLiteral("/control/faults"), this, &ControlEndpoints::clearFaults);
    routes.add(QStringLiteral("GET"), QStringLiteral("/control/requests"), this, &ControlEndpoints::requests);
    routes.add(QStringLiteral("DELETE"), QStringLiteral("/control/requests"), this, &ControlEndpoints::clearRequests);
    routes.add(QStringLiteral("GET"), QStringLiteral("/control/client_logs"), this, &ControlEndpoints::clientLogs);
    routes.add(QStringLiteral("GET"), QStringLiteral("/control/mails"), this, &ControlEndpoints::mails);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/app_config"), this, &ControlEndpoints::setAppConfig);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/catalog"), this, &ControlEndpoints::setCatalog);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/support_reply"), this, &ControlEndpoints::supportReply);
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/next_sub_url"), this, &ControlEndpoints::nextSubUrl);
}

ApiReply ControlEndpoints::info(const ApiRequest&)
{
    QJsonArray origins;
    for (const QString& origin : m_context.origins) {
        origins.push_back(origin);
    }
    QJsonObject keys;
    for (const QString& id : CatalogSigner::keyIds()) {
        keys.insert(id, m_context.signer.publicKeyBase64(id));
    }
    return ApiReply::json(QJsonObject{{QStringLiteral("origins"), origins},
                                      {QStringLiteral("ca_path"), m_context.authority.caPath()},
                                      {QStringLiteral("catalog_keys"), keys},
                                      {QStringLiteral("service_name"), m_context.options.serviceName},
                                      {QStringLiteral("token_lifetime"), m_context.tokens.lifetime()},
                                      {QStringLiteral("demo_username"), m_context.options.demoUsername},
                                      {QStringLiteral("hung_requests"), m_context.faults.hungCount()}});
}

// Brings data and switches back to a known start. The catalogue is seeded on each reset, the demo
// user only when seed is "demo"; otherwise a test adds its users through addUser.
ApiReply ControlEndpoints::reset(const ApiRequest& request)
{
    // Read before the wipe, so a body that fails to be read leaves the data as it was.
    const JsonReader body = request.jsonBody();
    m_seeder.wipe();
    m_seeder.seedCatalogue();
    if (body.text(QStringLiteral("seed")) == QLatin1String("demo")) {
        m_seeder.seed(m_context.options.demoUsername, m_context.options.demoPassword);
    }
    // State outside the database is cleared piece by piece from here on; a new override in the
    // context needs its own line, or it carries over into the next test. The token lifetime
    // returns to the start-up option, not to the value last set through tokenLifetime.
    m_context.faults.clear();
    m_context.journal.clear();
    m_context.appConfigOverride = {};
    m_context.catalogOverride = {};
    m_context.nextSubUrl.reset();
    m_context.tokens.setLifetime(m_context.options.tokenLifetimeSeconds);
    return ApiReply::json(ok);
}

// Creates one or many accounts with the same password, approval, balance, inviter and plans.
// Required texts, count and inviter are checked before the first write, so a refusal there creates
// nobody.
ApiReply ControlEndpoints::addUser(const ApiRequest& request)
{
    const JsonReader body = request.jsonBody();
    const QString username = requireText(body, QStringLiteral("username"));
    const QString password = requireText(body, QStringLiteral("password"));
    // "count" users at once take the name with "+1", "+2", ... before the "@".
    const qint64 count = body.integer(QStringLiteral("count"), 1);
    // The lower bound also serves ids.first() at the end, which must not be called on an empty
    // array; the upper one limits the work of a single request.
    if (count < 1 || count > 1000) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    std::optional<qint64> inviter;
    if (const QString inviterName = body.text(QStringLiteral("inviter")); !inviterName.isEmpty()) {
        const std::optional<QVariantMap> found = m_context.users.findByName(inviterName);
        if (!found) {
            throw ApiError::notFound();
        }
        inviter = found->value(QStringLiteral("id")).toLongLong();
    }
    // The place where the number goes in. With the "@" at index 3 and a count of 2, "+1" and "+2"
    // land after the third character; without an "@" the index is the length, so mid(at) is empty
    // and the number ends the name.
    const qsizetype at = username.contains(QLatin1Char('@')) ? username.indexOf(QLatin1Char('@')) : username.size();
    QJsonArray ids;
    // One transaction spans all the users, their locks and their plans, so a failure on a later
    // user does not leave the earlier ones behind.
    m_context.db.transaction([&] {
        for (qint64 i = 1; i <= count; ++i) {
            const QString name = count == 1 ? username
                                            : username.left(at) + QStringLiteral("+%1").arg(i) + username.mid(at);
            const qint64 user = m_context.users.create({name, password, body.flag(QStringLiteral("approved"), true),
                                                        inviter, body.number(QStringLiteral("balance"))});
            if (body.flag(QStringLiteral("locked"), false)) {
                m_context.db.exec(QStringLiteral("UPDATE users SET locked = 1 WHERE id = ?"), {user});
            }
            // This option and the plans list add up: a user given both gets the granted plan and
            // the listed rows.
            if (const qint64 option = body.integer(QStringLiteral("plan_option_id")); option > 0) {
                PlanRecords(m_context.db).grant(user, option, 0, 0);
            }
            // Plans as a test describes them: type, state, auto-renewal and the hours left.
            const QJsonArray plans = body.array(QStringLiteral("plans"));
            for (const QJsonValue& value : plans) {
                // An element that is not an object reads as an empty one and takes the defaults:
                // state 1, type 2, 720 hours left. That is 3600 * 720 = 2592000 seconds, or 30
                // days; negative hours give a plan whose expiry has already passed.
                const JsonReader plan(value.toObject());
                const QDateTime now = ServiceTime::now();
                m_context.db.insert(
                    QStringLiteral("INSERT INTO user_plans (user_id, option_id, invoice_id, start_date, expire_date, "
                                   "state, type, auto_renewal, country_id, created, updated) "
                                   "VALUES (?, ?, 0, ?, ?, ?, ?, ?, 0, ?, ?)"),
                    {user, plan.integer(QStringLiteral("option_id")), ServiceTime::text(now),
                     ServiceTime::text(now.addSecs(3600 * plan.integer(QStringLiteral("hours_left"), 720))),
                     plan.integer(QStringLiteral("state"), 1), plan.integer(QStringLiteral("type"), 2),
                     plan.flag(QStringLiteral("auto_renewal")) ? 1 : 0, ServiceTime::nowText(), ServiceTime::nowText()});
            }
            ids.push_back(user);
        }
    });
    return ApiReply::json(QJsonObject{{QStringLiteral("_id"), ids.first()}, {QStringLiteral("_ids"), ids}}, 201);
}

qint64 ControlEndpoints::userFromBody(const ApiRequest& request)
{
    const QString username = request.jsonBody().text(QStringLiteral("username"));
    if (username.isEmpty()) {
        return 0;
    }
    const std::optional<QVariantMap> user = m_context.users.findByName(username);
    // An unknown name must not fall back to 0, because expireTokens and revokeTokens would then
    // act on every user instead of none.
    if (!user) {
        throw ApiError::notFound();
    }
    return user->value(QStringLiteral("id")).toLongLong();
}

ApiReply ControlEndpoints::tokenLifetime(const ApiRequest& request)
{
    const qint64 seconds = requireInteger(request.jsonBody(), QStringLiteral("seconds"));
    // Lifetimes below one second are refused; to get expired tokens at once a test calls
    // expireTokens. The value holds until the next call or a reset.
    if (seconds < 1) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    m_context.tokens.setLifetime(seconds);
    return ApiReply::json(ok);
}

ApiReply ControlEndpoints::expireTokens(const ApiRequest& request)
{
    return ApiReply::json(QJsonObject{{QStringLiteral("expired"), m_context.tokens.expireAccess(userFromBody(request))}});
}

ApiReply ControlEndpoints::revokeTokens(const ApiRequest& request)
{
    return ApiReply::json(QJsonObject{{QStringLiteral("revoked"), m_context.tokens.revoke(userFromBody(request))}});
}

// The rule is built before it is added, so a body that fromJson throws on leaves the existing
// rules as they were.
ApiReply ControlEndpoints::addFault(const ApiRequest& request)
{
    m_context.faults.add(FaultRule::fromJson(request.jsonBody().object()));
    return ApiReply::json(ok, 201);
}

ApiReply ControlEndpoints::faults(const ApiRequest&)
{
    return ApiReply::json(QJsonObject{{QStringLiteral("rules"), m_context.faults.rules()},
                                      {QStringLiteral("hung_requests"), m_context.faults.hungCount()}});
}

ApiReply ControlEndpoints::clearFaults(const ApiRequest&)
{
    m_context.faults.clear();
    return ApiReply::json(ok);
}

ApiReply ControlEndpoints::requests(const ApiRequest& request)
{
    return ApiReply::json(
        QJsonObject{{QStringLiteral("_items"), m_context.journal.entries(request.queryValue(QStringLiteral("path")))}});
}

ApiReply ControlEndpoints::clearRequests(const ApiRequest&)
{
    m_context.journal.clear();
    return ApiReply::json(ok);
}

// Returns the stored batches in the order of their ids. The body text is parsed again so that a
// test gets nested JSON; text that does not parse, or is not an object, appears as an empty object
// instead of failing the reply.
ApiReply ControlEndpoints::clientLogs(const ApiRequest&)
{
    QJsonArray batches;
    for (const QVariantMap& row :
         m_context.db.rows(QStringLiteral("SELECT batch_id, user_id, body, received FROM client_logs ORDER BY id"))) {
        batches.push_back(QJsonObject{{QStringLiteral("batch_id"), row.value(QStringLiteral("batch_id")).toString()},
                                      {QStringLiteral("user_id"), row.value(QStringLiteral("user_id")).toLongLong()},
                                      {QStringLiteral("received"), row.value(QStringLiteral("received")).toString()},
                                      {QStringLiteral("batch"),
                                       QJsonDocument::fromJson(row.value(QStringLiteral("body")).toByteArray()).object()}});
    }
    return ApiReply::json(QJsonObject{{QStringLiteral("_items"), batches}});
}

ApiReply ControlEndpoints::mails(const ApiRequest& request)
{
    // Without the filter the value is a null text, which SQL would compare as NULL (never equal).
    const QString username = request.queryValue(QStringLiteral("username")).isNull() ? QStringLiteral("")
                                                                                      : request.queryValue(QStringLiteral("username"));
    QJsonArray mails;
    // The name is bound twice: an empty one makes the first comparison true for each row and lists
    // all mails, a given one leaves only its own.
    for (const QVariantMap& row : m_context.db.rows(
             QStringLiteral("SELECT username, kind, link, created FROM mails WHERE ? = '' OR username = ? ORDER BY id"),
             {username, username})) {
        mails.push_back(QJsonObject{{QStringLiteral("username"), row.value(QStringLiteral("username")).toString()},
                                    {QStringLiteral("kind"), row.value(QStringLiteral("kind")).toString()},
                                    {QStringLiteral("link"), row.value(QStringLiteral("link")).toString()},
                                    {QStringLiteral("created"), row.value(QStringLiteral("created")).toString()}});
    }
    return ApiReply::json(QJsonObject{{QStringLiteral("_items"), mails}});
}

// Assigns the whole object, so members of an earlier override are gone unless sent again; an empty
// object equals the state after a reset. The same holds for setCatalog.
ApiReply ControlEndpoints::setAppConfig(const ApiRequest& request)
{
    m_context.appConfigOverride = request.jsonBody().object();
    return ApiReply::json(ok);
}

ApiReply ControlEndpoints::setCatalog(const ApiRequest& request)
{
    m_context.catalogOverride = request.jsonBody().object();
    return ApiReply::json(ok);
}

// Writes a message from the support side: user_id is 0, admin_id is 1 and the message starts
// unread. The time is read once, so ticket and message carry the same one.
ApiReply ControlEndpoints::supportReply(const ApiRequest& request)
{
    const JsonReader body = request.jsonBody();
    const qint64 ticketId = requireInteger(body, QStringLiteral("ticket_id"));
    const QString text = requireText(body, QStringLiteral("text"));
    // The ticket's new state with the reply (3 closes it); without one the state stays.
    const std::optional<qint64> state = body.optInteger(QStringLiteral("state"));
    const QString now = ServiceTime::nowText();
    const qint64 id = m_context.db.transaction([&] {
        // The update doubles as the check that the ticket exists: when it changes no row, the
        // throw comes before the insert, so no message is stored for an unknown ticket.
        if (m_context.db.exec(QStringLiteral("UPDATE tickets SET last_message_date = ?, updated = ? WHERE id = ?"),
                              {now, now, ticketId})
                .numRowsAffected()
            == 0) {
            throw ApiError::notFound();
        }
        // The optional keeps a state of 0 apart from no state; without one, change_state_date
        // keeps its old value as well.
        if (state) {
            m_context.db.exec(QStringLiteral("UPDATE tickets SET state = ?, change_state_date = ? WHERE id = ?"),
                              {*state, now, ticketId});
        }
        return m_context.db.insert(QStringLiteral("INSERT INTO messages (ticket_id, user_id, admin_id, text, unread, "
                                                  "created, updated) VALUES (?, 0, 1, ?, 1, ?, ?)"),
                                   {ticketId, text, now, now});
    });
    return ApiReply::json(QJsonObject{{QStringLiteral("_id"), id}}, 201);
}

// Prepares a special sub_url for NetworkEndpoints::start, which fills in the key and then drops
// the value. An unknown kind throws before the assignment, so an address set earlier stays; a
// second valid call replaces the first.
ApiReply ControlEndpoints::nextSubUrl(const ApiRequest& request)
{
    // The sub_url of the next /network/start only: "{key}" stands for that start's key.
    const QString kind = requireText(request.jsonBody(), QStringLiteral("kind"));
    QString url;
    if (kind == QLatin1String("empty")) {
        // stays empty
    } else if (kind == QLatin1String("unparsable")) {
        // The bracket of the IPv6 host is not closed, so the URL stays invalid after the key is
        // filled in.
        url = QStringLiteral("https://[::1:{key}");
    } else if (kind == QLatin1String("closed_port")) {
        // Port 0 lets the system pick a free port. The probe is destroyed at the end of this
        // branch and stops listening, so a client that is given the port no longer finds this
        // listener there.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            throw ApiError(500, QStringLiteral("error.internal"));
        }
        url = QStringLiteral("https://127.0.0.1:%1/sub/{key}").arg(probe.serverPort());
    } else if (kind == QLatin1String("untrusted_tls")) {
        url = m_context.untrustedOrigin() + QStringLiteral("/sub/{key}");
    } else {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    // An empty text is stored too: the optional then has a value, and start sends an empty sub_url
    // rather than its usual one.
    m_context.nextSubUrl = url;
    return ApiReply::json(QJsonObject{{QStringLiteral("sub_url"), url}});
}

}  // namespace tavix::standin
