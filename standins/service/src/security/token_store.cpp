/*
 * Issues bearer tokens and resolves them to a user and session through the tokens table. issue()
 * stores the digests of a pair; authenticate() and lenientAuth() both go through optionalAuth()
 * and differ in how they treat a missing or bad token. refresh() adds a new access token to the
 * same session. Lookups also require an active session and an undeleted user, so either flag
 * disables tokens without touching their rows.
 */
#include "standins/service/src/security/token_store.h"

#include "standins/service/src/core/api_error.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <openssl/rand.h>
#include <stdexcept>

namespace tavix::standin {

TokenStore::TokenStore(Database& db, qint64 lifetimeSeconds) : m_db(db), m_lifetimeSeconds(lifetimeSeconds) {}

// Unsalted on purpose of lookup: the same token must give the same text for the "digest = ?"
// queries. Changing the algorithm or encoding orphans the stored rows.
QString TokenStore::digest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// 32 random bytes become 43 URL-safe characters without padding.
QString TokenStore::randomToken()
{
    QByteArray bytes(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

qint64 TokenStore::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Both rows go in with one statement. expires_at is in milliseconds, so a lifetime of 900 seconds
// adds 900,000; the refresh token gets NULL. The plain tokens exist just in the returned value and
// cannot be read back from the table.
TokenStore::Issued TokenStore::issue(qint64 userId, qint64 sessionId)
{
    Issued issued{randomToken(), randomToken()};
    m_db.exec(QStringLiteral("INSERT INTO tokens (digest, kind, user_id, session_id, expires_at, revoked) "
                             "VALUES (?, 'access', ?, ?, ?, 0), (?, 'refresh', ?, ?, NULL, 0)"),
              {digest(issued.access), userId, sessionId, nowMs() + m_lifetimeSeconds * 1000, digest(issued.refresh),
               userId, sessionId});
    return issued;
}

AuthContext TokenStore::authenticate(const ApiRequest& request)
{
    std::optional<AuthContext> context = optionalAuth(request);
    if (!context) {
        throw ApiError::unauthorized();
    }
    return *context;
}

std::optional<AuthContext> TokenStore::optionalAuth(const ApiRequest& request)
{
    const QByteArray header = request.header("Authorization");
    if (header.isEmpty()) {
        return std::nullopt;
    }
    // The match is case-sensitive and includes the space; its 7 characters are what mid(7) removes
    // below.
    if (!header.startsWith("Bearer ")) {
        throw ApiError::unauthorized();
    }
    // The kind test keeps refresh tokens from working as bearer tokens. The expiry test is strict,
    // so a token whose expires_at equals the current millisecond is already refused.
    const std::optional<QVariantMap> row = m_db.row(
        QStringLiteral("SELECT t.user_id, t.session_id FROM tokens t JOIN sessions s ON s.id = t.session_id "
                       "JOIN users u ON u.id = t.user_id "
                       "WHERE t.digest = ? AND t.kind = 'access' AND t.revoked = 0 AND t.expires_at > ? "
                       "AND s.active = 1 AND u.deleted = 0"),
        {digest(QString::fromUtf8(header.mid(7))), nowMs()});
    if (!row) {
        throw ApiError::unauthorized();
    }
    AuthContext context{row->value(QStringLiteral("user_id")).toLongLong(),
                        row->value(QStringLiteral("session_id")).toLongLong()};
    // A successful check also writes: the session's last_seen_at moves to now, in UTC.
    m_db.exec(QStringLiteral("UPDATE sessions SET last_seen_at = ? WHERE id = ?"),
              {QDateTime::currentDateTimeUtc().toString(Qt::ISODate), context.sessionId});
    return context;
}

std::optional<AuthContext> TokenStore::lenientAuth(const ApiRequest& request)
{
    try {
        // Just ApiError becomes "no user"; other exceptions, such as database failures of another
        // type, still reach the caller.
        return optionalAuth(request);
    } catch (const ApiError&) {
        return std::nullopt;
    }
}

QString TokenStore::refresh(const QString& oldToken)
{
    // The transaction ties the revocation of the old token to the insertion of the new one. The
    // query leaves out expires_at, so an expired access token can still be traded.
    return m_db.transaction([&] {
        const std::optional<QVariantMap> row = m_db.row(
            QStringLiteral("SELECT t.id, t.user_id, t.session_id, t.kind FROM tokens t "
                           "JOIN sessions s ON s.id = t.session_id JOIN users u ON u.id = t.user_id "
                           "WHERE t.digest = ? AND t.revoked = 0 AND s.active = 1 AND u.deleted = 0"),
            {digest(oldToken)});
        if (oldToken.isEmpty() || !row) {
            throw ApiError(401, QStringLiteral("error.refresh_failed"));
        }
        const QString fresh = randomToken();
        // An access token is used up by the trade, so a second attempt with it gets 401. A refresh
        // token stays unrevoked and can be presented again.
        if (row->value(QStringLiteral("kind")).toString() == QLatin1String("access")) {
            m_db.exec(QStringLiteral("UPDATE tokens SET revoked = 1 WHERE id = ?"), {row->value(QStringLiteral("id"))});
        }
        m_db.exec(QStringLiteral("INSERT INTO tokens (digest, kind, user_id, session_id, expires_at, revoked) "
                                 "VALUES (?, 'access', ?, ?, ?, 0)"),
                  {digest(fresh), row->value(QStringLiteral("user_id")), row->value(QStringLiteral("session_id")),
                   nowMs() + m_lifetimeSeconds * 1000});
        return fresh;
    });
}

int TokenStore::expireAccess(qint64 userId)
{
    // One millisecond in the past fails the strict test in optionalAuth() at once. userId is bound
    // twice: with 0 the first condition holds for all rows. Rows already expired or revoked match
    // as well and are not filtered from the count.
    return m_db
        .exec(QStringLiteral("UPDATE tokens SET expires_at = ? WHERE kind = 'access' AND (? = 0 OR user_id = ?)"),
              {nowMs() - 1, userId, userId})
        .numRowsAffected();
}

// Covers both kinds, so neither bearer use nor refresh() works afterwards; tokens issued later are
// unaffected.
int TokenStore::revoke(qint64 userId)
{
    return m_db.exec(QStringLiteral("UPDATE tokens SET revoked = 1 WHERE ? = 0 OR user_id = ?"), {userId, userId})
        .numRowsAffected();
}

// Leaves the session's active flag as it is and changes just its tokens.
void TokenStore::revokeSession(qint64 sessionId)
{
    m_db.exec(QStringLiteral("UPDATE tokens SET revoked = 1 WHERE session_id = ?"), {sessionId});
}

}  // namespace tavix::standin
