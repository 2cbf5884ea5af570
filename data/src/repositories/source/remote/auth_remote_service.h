#pragma once

#include "data/src/repositories/model/auth_response_data.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

namespace tavix {

class RestApiClient;

// Sign-in, registration and password reset requests; user name and password go out as given.
class AuthApiService {
public:
    explicit AuthApiService(std::shared_ptr<RestApiClient> client);
    virtual ~AuthApiService() = default;

    // None when the reply carries no JSON value.
    virtual QCoro::Task<std::optional<AuthResponseData>> login(QString username, QString password);
    // "invite_link" only when a link is given.
    virtual QCoro::Task<QJsonValue> registration(QString username, QString password, QString inviteLink);
    virtual QCoro::Task<QJsonValue> forgotPassword(QString username);

private:
    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
