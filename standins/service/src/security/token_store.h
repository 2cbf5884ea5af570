#pragma once
#include "standins/service/src/core/api_request.h"
#include "standins/service/src/core/database.h"
#include "standins/service/src/security/auth_context.h"

#include <QString>
#include <optional>

namespace tavix::standin {

// Access and refresh tokens. Only SHA-256 digests of tokens are stored. Access tokens expire
// after a lifetime that tests may change or cut short; POST /auth/refresh trades a known,
// unrevoked access token (expired or not) for a new one in the same session.
class TokenStore {
public:
    struct Issued {
        QString access;
        QString refresh;
    };

    TokenStore(Database& db, qint64 lifetimeSeconds);

    Issued issue(qint64 userId, qint64 sessionId);
    // The user of a valid bearer token; throws ApiError 401 otherwise.
    AuthContext authenticate(const ApiRequest& request);
    // None without an Authorization header; a header with a bad or expired token is a 401.
    std::optional<AuthContext> optionalAuth(const ApiRequest& request);
    // None for a missing, bad or expired token: for calls whose client cannot refresh a token.
    std::optional<AuthContext> lenientAuth(const ApiRequest& request);
    // A new access token for `oldToken`; throws ApiError 401 when it cannot be refreshed.
    QString refresh(const QString& oldToken);

    void setLifetime(qint64 seconds) { m_lifetimeSeconds = seconds; }
    qint64 lifetime() const { return m_lifetimeSeconds; }
    // Every access token of the user (all users when 0) expires now; refresh still works.
    int expireAccess(qint64 userId);
    // Every token of the user (all users when 0) is revoked; refresh fails.
    int revoke(qint64 userId);
    void revokeSession(qint64 sessionId);

    static QString digest(const QString& token);

private:
    static QString randomToken();
    static qint64 nowMs();

    Database& m_db;
    qint64 m_lifetimeSeconds;
};

}  // namespace tavix::standin
