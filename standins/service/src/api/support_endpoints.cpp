/*
 * Serves support tickets with their messages, a user's coupons and the list of users they invited.
 * Each handler first authenticates the request and then uses the resulting user id in its SQL, so
 * ownership is decided by the query and not by ids the client sends. The list handlers only
 * describe their query in a ListDefinition and leave its execution to ListQuery; the creating
 * handlers check the body first and then write inside a transaction. Refusals leave as a thrown
 * ApiError, so code after a check can rely on it.
 */
#include "standins/service/src/api/support_endpoints.h"

#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/body_fields.h"
#include "standins/service/src/core/list_query.h"
#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/token_store.h"

#include <QRegularExpression>

namespace tavix::standin {

namespace {

// Shared by the ticket list and the single ticket so that both answer with the same keys. The
// aliases exist only in the output; conditions and the field table in tickets() use the real
// column names.
const QString ticketColumns = QStringLiteral(
    "id AS _id, created AS _created, updated AS _updated, name, change_state_date, last_message_date, state, "
    "priority, department");

// Accepts 1 to 4 inclusive. The range is tested on the 64-bit value, before the cast: 4294967297
// would shrink to 1 if it were narrowed first and would then pass.
int boundedChoice(const JsonReader& body, const QString& key)
{
    const qint64 value = requireInteger(body, key);
    if (value < 1 || value > 4) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    return static_cast<int>(value);
}

// The limit is inclusive and counts UTF-16 units, as QString::size() does, so a character outside
// the basic plane, such as most emoji, counts as two.
QString boundedText(const JsonReader& body, const QString& key, int maxLength)
{
    const QString value = requireText(body, key);
    if (value.size() > maxLength) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    return value;
}

}  // namespace

SupportEndpoints::SupportEndpoints(ServiceContext& context) : m_context(context) {}

// The handlers are bound to this object, so it must live as long as the table dispatches requests.
// The {id} part of the path arrives as the ticketId argument of ticket().
void SupportEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/support"), this, &SupportEndpoints::tickets);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/support/{id}"), this, &SupportEndpoints::ticket);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/support"), this, &SupportEndpoints::createTicket);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/support_message"), this, &SupportEndpoints::messages);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/support_message"), this, &SupportEndpoints::createMessage);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/promo"), this, &SupportEndpoints::coupons);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/promo"), this, &SupportEndpoints::createCoupon);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/lookup/invite"), this, &SupportEndpoints::invited);
}

ApiReply SupportEndpoints::tickets(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    ListDefinition definition;
    definition.select = QStringLiteral("SELECT ") + ticketColumns + QStringLiteral(" FROM tickets");
    // The number and order of scopeParams must match the placeholders in scope.
    definition.scope = QStringLiteral("user_id = ?");
    definition.scopeParams = {auth.userId};
    // Each entry links a name used in the JSON to its column and value type. A column added to
    // ticketColumns does not appear here by itself.
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("id"), ListField::Type::integer}},
                   {QStringLiteral("_created"), {QStringLiteral("created"), ListField::Type::text}},
                   {QStringLiteral("_updated"), {QStringLiteral("updated"), ListField::Type::text}},
                   {QStringLiteral("name"), {QStringLiteral("name"), ListField::Type::text}},
                   {QStringLiteral("state"), {QStringLiteral("state"), ListField::Type::integer}},
                   {QStringLiteral("priority"), {QStringLiteral("priority"), ListField::Type::integer}},
                   {QStringLiteral("department"), {QStringLiteral("department"), ListField::Type::integer}},
                   {QStringLiteral("last_message_date"), {QStringLiteral("last_message_date"), ListField::Type::text}}};
    // createMessage() refreshes last_message_date, so a ticket moves to the top of this list when
    // its owner writes again. The id settles the order of tickets with the same date, which keeps
    // it stable from one request to the next.
    definition.defaultOrder = QStringLiteral("last_message_date DESC");
    definition.tieBreak = QStringLiteral("id DESC");
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

ApiReply SupportEndpoints::ticket(const ApiRequest& request, qint64 ticketId)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    // Another user's ticket and a missing one both give no row and therefore the same not-found
    // answer, so the reply does not reveal whether the id exists.
    const std::optional<QVariantMap> row = m_context.db.row(
        QStringLiteral("SELECT ") + ticketColumns + QStringLiteral(" FROM tickets WHERE id = ? AND user_id = ?"),
        {ticketId, auth.userId});
    if (!row) {
        throw ApiError::notFound();
    }
    return ApiReply::json(RowJson{}.toObject(*row));
}

ApiReply SupportEndpoints::createTicket(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const JsonReader body = request.jsonBody();
    // All fields are checked before the transaction opens, so a rejected body leaves the database
    // untouched.
    const QString name = boundedText(body, QStringLiteral("name"), 200);
    const QString text = boundedText(body, QStringLiteral("text"), 10000);
    const int priority = boundedChoice(body, QStringLiteral("priority"));
    const int department = boundedChoice(body, QStringLiteral("department"));
    // Taken once, so the ticket's four dates and those of its first message are identical.
    const QString now = ServiceTime::nowText();
    // A ticket and its opening text belong together, hence one transaction for both inserts. The
    // lambda's return value carries the new ticket id out for the reply.
    const qint64 id = m_context.db.transaction([&] {
        // The state is the literal 1 in third place, so the bound values skip it: after the name
        // comes the priority.
        const qint64 ticket = m_context.db.insert(
            QStringLiteral("INSERT INTO tickets (user_id, name, state, priority, department, change_state_date, "
                           "last_message_date, created, updated) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
            {auth.userId, name, priority, department, now, now, now, now});
        m_context.db.exec(QStringLiteral("INSERT INTO messages (ticket_id, user_id, text, unread, created, updated) "
                                         "VALUES (?, ?, ?, 0, ?, ?)"),
                          {ticket, auth.userId, text, now, now});
        return ticket;
    });
    return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")}, {QStringLiteral("_id"), id}},
                          201);
}

ApiReply SupportEndpoints::messages(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    ListDefinition definition;
    // The join is there for the ownership condition, as tickets hold the owner. Both tables have
    // id, user_id, created and updated, so the columns need their prefix here, in the field table
    // and in the ordering, or the SQL would be ambiguous.
    definition.select = QStringLiteral(
        "SELECT m.id AS _id, m.created AS _created, m.updated AS _updated, m.ticket_id, m.text, m.attachment, "
        "m.view_date, m.unread, m.user_id, m.admin_id FROM messages m JOIN tickets t ON t.id = m.ticket_id");
    // Only messages of the caller's own tickets, whatever the filter names.
    definition.scope = QStringLiteral("t.user_id = ?");
    definition.scopeParams = {auth.userId};
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("m.id"), ListField::Type::integer}},
                   {QStringLiteral("_created"), {QStringLiteral("m.created"), ListField::Type::text}},
                   {QStringLiteral("_updated"), {QStringLiteral("m.updated"), ListField::Type::text}},
                   {QStringLiteral("ticket_id"), {QStringLiteral("m.ticket_id"), ListField::Type::integer}},
                   {QStringLiteral("unread"), {QStringLiteral("m.unread"), ListField::Type::flag}}};
    definition.defaultOrder = QStringLiteral("m.updated DESC");
    definition.tieBreak = QStringLiteral("m.id DESC");
    // The column holds a number; naming it here marks it as a yes/no value for the output, in line
    // with its flag type in the field table.
    definition.row.flags = {QStringLiteral("unread")};
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

ApiReply SupportEndpoints::createMessage(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const JsonReader body = request.jsonBody();
    const QString text = boundedText(body, QStringLiteral("text"), 10000);
    const qint64 ticketId = requireInteger(body, QStringLiteral("ticket_id"));
    const QString now = ServiceTime::nowText();
    const qint64 id = m_context.db.transaction([&] {
        // The update doubles as the permission check: it matches only a ticket with this id that
        // belongs to the caller. It has to run before the insert, because nothing else ties
        // ticket_id to the user.
        const int touched = m_context.db
                                .exec(QStringLiteral("UPDATE tickets SET last_message_date = ?, updated = ? "
                                                     "WHERE id = ? AND user_id = ?"),
                                      {now, now, ticketId, auth.userId})
                                .numRowsAffected();
        // No row touched means the ticket is missing or belongs to someone else. Throwing here
        // ends the lambda before a message is inserted.
        if (touched == 0) {
            throw ApiError::notFound();
        }
        return m_context.db.insert(QStringLiteral("INSERT INTO messages (ticket_id, user_id, text, unread, created, "
                                                  "updated) VALUES (?, ?, ?, 0, ?, ?)"),
                                   {ticketId, auth.userId, text, now, now});
    });
    // Returns the very timestamp that was stored, so the client can show the message without
    // fetching it again.
    return ApiReply::json(QJsonObject{{QStringLiteral("_id"), id},
                                      {QStringLiteral("_created"), now},
                                      {QStringLiteral("_updated"), now},
                                      {QStringLiteral("_status"), QStringLiteral("OK")}},
                          201);
}

ApiReply SupportEndpoints::coupons(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    ListDefinition definition;
    definition.select = QStringLiteral("SELECT id AS _id, created AS _created, updated AS _updated, code, user_id, active, "
                                 "usage_count FROM coupons");
    definition.scope = QStringLiteral("user_id = ?");
    definition.scopeParams = {auth.userId};
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("id"), ListField::Type::integer}},
                   {QStringLiteral("_created"), {QStringLiteral("created"), ListField::Type::text}},
                   {QStringLiteral("active"), {QStringLiteral("active"), ListField::Type::flag}},
                   {QStringLiteral("code"), {QStringLiteral("code"), ListField::Type::text}}};
    // Ids are unique, so this order is already complete and the tie-break never has to decide.
    definition.defaultOrder = QStringLiteral("id DESC");
    definition.tieBreak = QStringLiteral("id DESC");
    // Coupons set a page size of their own; the other lists here keep the default of
    // ListDefinition.
    definition.defaultMaxResults = 10;
    definition.row.flags = {QStringLiteral("active")};
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

ApiReply SupportEndpoints::createCoupon(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const JsonReader body = request.jsonBody();
    // Static, so the pattern is built on the first call and reused. It asks for 14 ASCII letters
    // or digits, so an empty code is refused as well.
    static const QRegularExpression codeForm(QStringLiteral("^[A-Za-z0-9]{14}$"));
    const QString code = body.text(QStringLiteral("code"));
    if (!codeForm.match(code).hasMatch()) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    // The body has to name its owner, but only the caller's own id is accepted; any other gets
    // 403. The insert below uses the authenticated id.
    if (requireInteger(body, QStringLiteral("user_id")) != auth.userId) {
        throw ApiError(403, QStringLiteral("error.forbidden"));
    }
    const QString now = ServiceTime::nowText();
    const qint64 id = m_context.db.transaction([&] {
        // The lookup has no user condition, so a code taken by anyone is refused with 409. It
        // shares the transaction with the insert so that check and write form one unit.
        if (m_context.db.scalar(QStringLiteral("SELECT id FROM coupons WHERE code = ?"), {code}).isValid()) {
            throw ApiError(409, QStringLiteral("error.coupon.exists"));
        }
        // An absent "active" counts as true, and the flag is stored as 1 or 0.
        return m_context.db.insert(QStringLiteral("INSERT INTO coupons (user_id, code, active, usage_count, created, "
                                                  "updated) VALUES (?, ?, ?, ?, ?, ?)"),
                                   {auth.userId, code, body.flag(QStringLiteral("active"), true) ? 1 : 0,
                                    body.integer(QStringLiteral("usage_count")), now, now});
    });
    return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")}, {QStringLiteral("_id"), id}},
                          201);
}

ApiReply SupportEndpoints::invited(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    ListDefinition definition;
    // The caller appears as user_id and the invited user as both _id and invited_user_id.
    // Subqueries instead of a join keep one row per user however many invoices there are. Only
    // invoices in state 2 count: with 5.0 and 7.5 in state 2 and 9.0 in state 1, has_paid_invoice
    // is 1 and paid_amount is 12.5. COALESCE turns the NULL sum of a user without such invoices
    // into 0.0.
    definition.select = QStringLiteral(
        "SELECT u.id AS _id, u.created AS _created, u.updated AS _updated, u.inviter_id AS user_id, "
        "u.id AS invited_user_id, u.username AS invited_username, u.created AS invited_user_created, "
        "EXISTS (SELECT 1 FROM invoices i WHERE i.user_id = u.id AND i.state = 2) AS has_paid_invoice, "
        "(SELECT COALESCE(SUM(i.price), 0.0) FROM invoices i WHERE i.user_id = u.id AND i.state = 2) AS paid_amount "
        "FROM users u");
    // Deleted accounts drop out of the list, and their payments with them.
    definition.scope = QStringLiteral("u.inviter_id = ? AND u.deleted = 0");
    definition.scopeParams = {auth.userId};
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("u.id"), ListField::Type::integer}},
                   {QStringLiteral("_created"), {QStringLiteral("u.created"), ListField::Type::text}}};
    definition.defaultOrder = QStringLiteral("u.created DESC");
    definition.tieBreak = QStringLiteral("u.id DESC");
    // EXISTS yields 0 or 1 in SQL, so the column is marked as a flag like the stored ones in the
    // other lists.
    definition.row.flags = {QStringLiteral("has_paid_invoice")};
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

}  // namespace tavix::standin
