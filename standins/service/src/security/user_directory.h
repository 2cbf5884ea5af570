#pragma once
#include "standins/service/src/core/api_request.h"
#include "standins/service/src/core/database.h"
#include "standins/service/src/security/password_hasher.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace tavix::standin {

// Accounts: creation, password checks, approval and device sessions.
class UserDirectory {
public:
    UserDirectory(Database& db, const PasswordHasher& hasher);

    struct NewUser {
        QString username;
        QString password;
        bool approved = false;
        std::optional<qint64> inviterId;
        double balance = 0;
    };
    // Throws ApiError 409 when the name is taken.
    qint64 create(const NewUser& user);
    std::optional<QVariantMap> findByName(const QString& username);
    // The user when the password matches; none otherwise (same answer for an unknown name).
    std::optional<QVariantMap> checkPassword(const QString& username, const QString& password);
    bool passwordMatches(qint64 userId, const QString& password);
    void setPassword(qint64 userId, const QString& password);
    // Marks the user approved; false for an unknown or used code.
    bool approve(const QString& code);
    QString approvalCode(qint64 userId);
    qint64 openSession(qint64 userId, const ApiRequest& request);

    static bool validUsername(const QString& username);
    static bool validPassword(const QString& password);

private:
    static QString randomCode(int bytes);

    Database& m_db;
    const PasswordHasher& m_hasher;
};

}  // namespace tavix::standin
