/*
 * Builds the account requests and hands them to the REST client. Each method puts its fields in a
 * JSON body, wraps it with withBody() and returns the client's task without awaiting it, so
 * failures reach whoever awaits that task. Only sign-in has its reply decoded into a type of its
 * own; the other two give back the JSON value.
 */
#include "data/src/repositories/source/remote/auth_remote_service.h"

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

#include <QJsonObject>

namespace tavix {

namespace {

RequestArgs withBody(QJsonObject body)
{
    RequestArgs args;
    args.body = std::move(body);
    return args;
}

const QString usernameKey = QStringLiteral("username");
const QString passwordKey = QStringLiteral("password");

}  // namespace

AuthApiService::AuthApiService(std::shared_ptr<RestApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<std::optional<AuthResponseData>> AuthApiService::login(QString username, QString password)
{
    return m_client->request<std::optional<AuthResponseData>>(
        RestMethod::post, QStringLiteral("/auth/login"),
        withBody({{usernameKey, username}, {passwordKey, password}}),
        Decoder<std::optional<AuthResponseData>>(&AuthResponseData::fromJson));
}

QCoro::Task<QJsonValue> AuthApiService::registration(QString username, QString password, QString inviteLink)
{
    QJsonObject body{{usernameKey, username}, {passwordKey, password}};
    // An empty link leaves the member out altogether: the body then holds just the user name and
    // password, not an empty "invite_link".
    if (!inviteLink.isEmpty()) {
        body.insert(QStringLiteral("invite_link"), inviteLink);
    }
    return m_client->request<QJsonValue>(RestMethod::post, QStringLiteral("/account"), withBody(std::move(body)));
}

QCoro::Task<QJsonValue> AuthApiService::forgotPassword(QString username)
{
    return m_client->request<QJsonValue>(RestMethod::post, QStringLiteral("/auth/reset_password"),
                                         withBody({{usernameKey, username}}));
}

}  // namespace tavix
