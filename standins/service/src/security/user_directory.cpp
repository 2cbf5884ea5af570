/*
 * Keeps accounts in the users table and opens sessions for them. create() and setPassword() store
 * what PasswordHasher returns; checkPassword() and passwordMatches() hand that text back to its
 * verify(). An unapproved account gets a code that approve() uses up. openSession() yields the
 * session id that TokenStore::issue() expects. Deleted users stay as rows with a flag, which the
 * lookups by name and by code filter out.
 */
#include "standins/service/src/security/user_directory.h"

#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/service_time.h"

#include <QRegularExpression>
#include <openssl/rand.h>
#include <stdexcept>

namespace tavix::standin {

UserDirectory::UserDirectory(Database& db, const PasswordHasher& hasher) : m_db(db), m_hasher(hasher) {}

// Multiples of three bytes fill Base64 exactly: 9 bytes give a 12-character invite link and 18
// give a 24-character approval code.
QString UserDirectory::randomCode(int bytes)
{
    QByteArray raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool UserDirectory::validUsername(const QString& username)
{
    static const QRegularExpression mail(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return username.size() <= 254 && mail.match(username).hasMatch();
}

// Lengths are UTF-16 units, so a character outside the basic plane counts as two. create() and
// setPassword() do not apply this rule themselves.
bool UserDirectory::validPassword(const QString& password)
{
    return password.size() >= 6 && password.size() <= 128;
}

qint64 UserDirectory::create(const NewUser& user)
{
    // The name check and the insert share one transaction. A name held just by a deleted user
    // passes the check, because findByName() skips such rows.
    return m_db.transaction([&] {
        if (findByName(user.username)) {
            throw ApiError(409, QStringLiteral("error.username_not_unique"));
        }
        const QString now = ServiceTime::nowText();
        return m_db.insert(
            QStringLiteral("INSERT INTO users (username, password_hash, approved, inviter_id, balance, invite_link, "
                           "approve_code, created, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {user.username, m_hasher.hash(user.password), user.approved ? 1 : 0,
             user.inviterId ? QVariant(*user.inviterId) : QVariant(QMetaType::fromType<qint64>()), user.balance,
             randomCode(9), user.approved ? QVariant(QMetaType::fromType<QString>()) : QVariant(randomCode(18)), now,
             now});
    });
}

// The row holds all columns, password_hash included, so callers must pick fields before sending it
// anywhere.
std::optional<QVariantMap> UserDirectory::findByName(const QString& username)
{
    return m_db.row(QStringLiteral("SELECT * FROM users WHERE username = ? AND deleted = 0"), {username});
}

std::optional<QVariantMap> UserDirectory::checkPassword(const QString& username, const QString& password)
{
    std::optional<QVariantMap> user = findByName(username);
    if (!user || !m_hasher.verify(password, user->value(QStringLiteral("password_hash")).toString())) {
        return std::nullopt;
    }
    return user;
}

// Looks up by id without the deleted filter that findByName() applies.
bool UserDirectory::passwordMatches(qint64 userId, const QString& password)
{
    const QString stored = m_db.scalar(QStringLiteral("SELECT password_hash FROM users WHERE id = ?"), {userId}).toString();
    return m_hasher.verify(password, stored);
}

// Existing sessions and tokens stay valid; a caller that wants them ended has to revoke them
// separately.
void UserDirectory::setPassword(qint64 userId, const QString& password)
{
    m_db.exec(QStringLiteral("UPDATE users SET password_hash = ?, updated = ? WHERE id = ?"),
              {m_hasher.hash(password), ServiceTime::nowText(), userId});
}

bool UserDirectory::approve(const QString& code)
{
    if (code.isEmpty()) {
        return false;
    }
    // Clearing the code in the same UPDATE makes it work once: a second call matches no row and
    // returns false.
    return m_db
               .exec(QStringLiteral("UPDATE users SET approved = 1, approve_code = NULL, updated = ? "
                                    "WHERE approve_code = ? AND deleted = 0"),
                     {ServiceTime::nowText(), code})
               .numRowsAffected()
           > 0;
}

// Empty once the account is approved, since the column is then NULL.
QString UserDirectory::approvalCode(qint64 userId)
{
    return m_db.scalar(QStringLiteral("SELECT approve_code FROM users WHERE id = ?"), {userId}).toString();
}

qint64 UserDirectory::openSession(qint64 userId, const ApiRequest& request)
{
    const QString agent = QString::fromUtf8(request.header("User-Agent"));
    // Windows is tested before Linux, and an agent naming neither becomes "Desktop".
    const QString platform = agent.contains(QLatin1String("Windows"), Qt::CaseInsensitive) ? QStringLiteral("Windows")
                             : agent.contains(QLatin1String("Linux"), Qt::CaseInsensitive) ? QStringLiteral("Linux")
                                                                                            : QStringLiteral("Desktop");
    const QString now = ServiceTime::nowText();
    // The session starts with active = 1, which TokenStore's queries demand before they accept its
    // tokens.
    return m_db.insert(QStringLiteral("INSERT INTO sessions (user_id, browser, platform, device_type, ip, active, "
                                      "created, last_seen_at) VALUES (?, ?, ?, 'desktop', ?, 1, ?, ?)"),
                       {userId, QStringLiteral("TavixVPN"), platform, request.remote.toString(), now, now});
}

}  // namespace tavix::standin
