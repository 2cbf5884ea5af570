/*
 * Takes an account from sign-up to a working token. registerAccount creates the user and records a
 * mail with an approval link, approve handles the opening of that link, and only then does login
 * open a session and issue tokens, which refresh later renews. Mails are rows in the mails table,
 * written here and not sent. Writes that depend on each other run in one transaction, and refused
 * JSON requests leave as ApiError.
 */
#include "standins/service/src/api/auth_endpoints.h"

#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/body_fields.h"
#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/token_store.h"
#include "standins/service/src/security/user_directory.h"

namespace tavix::standin {

AuthEndpoints::AuthEndpoints(ServiceContext& context) : m_context(context) {}

void AuthEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/auth/login"), this, &AuthEndpoints::login);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/auth/refresh"), this, &AuthEndpoints::refresh);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/account"), this, &AuthEndpoints::registerAccount);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/auth/reset_password"), this, &AuthEndpoints::resetPassword);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/auth/resend_verification"), this, &AuthEndpoints::resendVerification);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/auth/approve/{key}"), this, &AuthEndpoints::approve);
}

// The order of the checks matters: the password comes first, so only someone who knows it learns
// that an account is locked or not yet approved. An account that is both locked and unapproved
// gets the 403.
ApiReply AuthEndpoints::login(const ApiRequest& request)
{
    const JsonReader body = request.jsonBody();
    const QString username = requireText(body, QStringLiteral("username"));
    const QString password = body.text(QStringLiteral("password"));
    const std::optional<QVariantMap> user = m_context.users.checkPassword(username, password);
    if (!user) {
        throw ApiError(401, QStringLiteral("error.wrong_auth"));
    }
    if (user->value(QStringLiteral("locked")).toInt() != 0) {
        throw ApiError(403, QStringLiteral("error.user_locked"));
    }
    if (user->value(QStringLiteral("approved")).toInt() == 0) {
        // Not approved yet: no token is handed out until the mail link was opened.
        return ApiReply::json(QJsonObject{{QStringLiteral("approved"), false}});
    }
    const qint64 userId = user->value(QStringLiteral("id")).toLongLong();
    // The session has to exist before its tokens, because issue needs the id that openSession
    // returns. In one transaction, a failure while issuing does not leave a session without
    // tokens.
    const TokenStore::Issued issued = m_context.db.transaction([&] {
        m_context.db.exec(QStringLiteral("UPDATE users SET updated = ? WHERE id = ?"), {ServiceTime::nowText(), userId});
        return m_context.tokens.issue(userId, m_context.users.openSession(userId, request));
    });
    return ApiReply::json(QJsonObject{{QStringLiteral("token"), issued.access},
                                      {QStringLiteral("refresh"), issued.refresh},
                                      {QStringLiteral("approved"), true}});
}

// The reply carries only a new access token under "token". It has no "refresh" entry, so the
// client goes on with the refresh token it got at login.
ApiReply AuthEndpoints::refresh(const ApiRequest& request)
{
    const JsonReader body = request.jsonBody();
    return ApiReply::json(
        QJsonObject{{QStringLiteral("token"), m_context.tokens.refresh(body.text(QStringLiteral("token")))}});
}

ApiReply AuthEndpoints::registerAccount(const ApiRequest& request)
{
    const JsonReader body = request.jsonBody();
    const QString username = requireText(body, QStringLiteral("username"));
    const QString password = body.text(QStringLiteral("password"));
    if (!UserDirectory::validUsername(username)) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    if (!UserDirectory::validPassword(password)) {
        throw ApiError::badRequest(QStringLiteral("error.bad_password"));
    }
    // The invitation is optional: blank or missing text leaves the inviter unset. A link that is
    // given but unknown, or that belongs to a deleted user, refuses the whole registration, so
    // that an invitation is not lost unnoticed.
    std::optional<qint64> inviter;
    const QString inviteLink = body.text(QStringLiteral("invite_link")).trimmed();
    if (!inviteLink.isEmpty()) {
        const QVariant id = m_context.db.scalar(
            QStringLiteral("SELECT id FROM users WHERE invite_link = ? AND deleted = 0"), {inviteLink});
        if (!id.isValid()) {
            throw ApiError::badRequest(QStringLiteral("error.invalid_invite_link"));
        }
        inviter = id.toLongLong();
    }
    // The user and the approval mail are written together. A user stored without the mail would
    // have no link to open and could not sign in until resendVerification made one.
    const qint64 userId = m_context.db.transaction([&] {
        const qint64 id = m_context.users.create({username, password, false, inviter, 0});
        mailApproval(id, username, request.origin);
        return id;
    });
    return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")}, {QStringLiteral("_id"), userId}},
                          201);
}

// Builds the link on the origin the request came in on, so it opens at the address that client can
// reach. It starts no transaction itself: registerAccount calls it inside one, resendVerification
// on its own.
void AuthEndpoints::mailApproval(qint64 userId, const QString& username, const QString& origin)
{
    m_context.db.exec(QStringLiteral("INSERT INTO mails (username, kind, link, created) VALUES (?, 'approve', ?, ?)"),
                      {username, origin + QStringLiteral("/api/auth/approve/") + m_context.users.approvalCode(userId),
                       ServiceTime::nowText()});
}

ApiReply AuthEndpoints::resetPassword(const ApiRequest& request)
{
    const QString username = requireText(request.jsonBody(), QStringLiteral("username"));
    // The same answer for known and unknown names, so the form tells nobody who has an account.
    if (m_context.users.findByName(username)) {
        m_context.db.exec(QStringLiteral("INSERT INTO mails (username, kind, link, created) VALUES (?, 'reset', '', ?)"),
                          {username, ServiceTime::nowText()});
    }
    return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")}});
}

// Unknown and already approved names get the same OK as a pending one, so the reply does not tell
// them apart. Only a pending account gets another mail.
ApiReply AuthEndpoints::resendVerification(const ApiRequest& request)
{
    const QString username = requireText(request.jsonBody(), QStringLiteral("username"));
    const std::optional<QVariantMap> user = m_context.users.findByName(username);
    if (user && user->value(QStringLiteral("approved")).toInt() == 0) {
        mailApproval(user->value(QStringLiteral("id")).toLongLong(), username, request.origin);
    }
    return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")}});
}

ApiReply AuthEndpoints::approve(const ApiRequest& request)
{
    // The code is the last path segment: "/api/auth/approve/abc" gives "abc".
    const QString code = request.path.section(QLatin1Char('/'), -1);
    if (!m_context.users.approve(code)) {
        // The link is opened in a browser, so both outcomes are small HTML pages; an unusable code
        // is marked by status 404 and not by a JSON error.
        return ApiReply::text("<!doctype html><title>TavixVPN</title><p>This link is not valid.</p>",
                              "text/html; charset=utf-8", 404);
    }
    return ApiReply::text("<!doctype html><title>TavixVPN</title><p>Your e-mail address is confirmed.</p>",
                          "text/html; charset=utf-8");
}

}  // namespace tavix::standin
