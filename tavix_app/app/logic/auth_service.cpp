/*
 * Runs the sign-in use cases over one repository and keeps two flags for the screens. The
 * constructor starts reading the flags, and initialized() lets others wait for that same read. A
 * login is framed by events: loginStarted first, then either login or loginFailed.
 */
#include "tavix_app/app/logic/auth_service.h"

#include "domain/src/events/app_event_sink.h"
#include "shared/async/spawn.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/logic/account_notifications.h"

namespace tavix {

namespace {
const QString privacyKey = QStringLiteral("privacy");
}

AuthService::AuthService(std::shared_ptr<AuthRepository> repository, AccountNotifications& notifications,
                         AppEventSink& events, QObject* parent)
    : QObject(parent),
      m_fetchIsAuth(repository),
      m_fetchSpParam(repository),
      m_saveSpParam(repository),
      m_fetchUsername(repository),
      m_requestLogin(repository),
      m_requestRegistration(repository),
      m_forgotPassword(repository),
      m_notifications(notifications),
      m_events(events)
{
    spawn(initialized(), QStringLiteral("AuthService"));
}

QCoro::Task<> AuthService::initialized()
{
    // The constructor's call and later ones share m_init, which keeps its first run.
    return m_init.run([this]() { return init(); });
}

QCoro::Task<> AuthService::init()
{
    const bool isAuth = co_await m_fetchIsAuth.execute();
    setState(m_isAuth, isAuth, [this]() { emit isAuthChanged(); });
    const QString privacy = co_await m_fetchSpParam.execute(privacyKey);
    // Nothing stored yet counts as "true", so the privacy screen shows until saveSpParam() has
    // written "false".
    const bool show = privacy.isEmpty() || privacy == QStringLiteral("true");
    setState(m_isShowPrivacy, show, [this]() { emit isShowPrivacyChanged(); });
}

QCoro::Task<Either<bool>> AuthService::login(QString username, QString password)
{
    m_events.emitEvent(AppEvent::auth(AuthEventType::loginStarted));
    // Optional, so that it can be declared outside the try block and filled inside it.
    std::optional<Either<bool>> result;
    try {
        result = co_await m_requestLogin.execute(std::move(username), std::move(password));
    } catch (...) {
        // Without this, listeners that saw loginStarted would wait for an end that never comes.
        m_events.emitEvent(AppEvent::auth(AuthEventType::loginFailed));
        throw;
    }
    // The outer test is for an error, the inner one for approval. An unapproved account is
    // announced as loginFailed, yet the caller still receives a value of false.
    if (result->has_value() && **result) {
        m_events.emitEvent(AppEvent::auth(AuthEventType::login));
        m_notifications.onLogin();
    } else {
        m_events.emitEvent(AppEvent::auth(AuthEventType::loginFailed));
    }
    co_return std::move(*result);
}

QCoro::Task<Either<bool>> AuthService::registration(QString username, QString password, QString inviteLink)
{
    return m_requestRegistration.execute(std::move(username), std::move(password), std::move(inviteLink));
}

QCoro::Task<Either<bool>> AuthService::forgotPassword(QString email)
{
    return m_forgotPassword.execute(std::move(email));
}

StoredUsername AuthService::fetchUsername()
{
    return m_fetchUsername.execute();
}

QCoro::Task<> AuthService::saveSpParam()
{
    // Written first: if the write throws, the flag stays as it was.
    co_await m_saveSpParam.execute(privacyKey, QStringLiteral("false"));
    setState(m_isShowPrivacy, false, [this]() { emit isShowPrivacyChanged(); });
}

} // namespace tavix
