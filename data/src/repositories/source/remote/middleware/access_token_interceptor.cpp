/*
 * Prepares a request with the bearer token and language taken from the preferences, then lets the
 * chain go on. Both are asked for again on each request and not kept here.
 */
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"

#include "data/src/repositories/source/preference/app_preference.h"

#include <QLocale>

namespace tavix {

AccessTokenInterceptor::AccessTokenInterceptor(std::shared_ptr<AppPreferences> preferences)
    : m_preferences(std::move(preferences))
{
}

QCoro::Task<InterceptorAction> AccessTokenInterceptor::onRequest(RequestOptions& options)
{
    const QString token = co_await m_preferences->_readAuthString();
    if (!token.isEmpty()) {
        options.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    }
    // Without a stored language the system's language code is sent, such as "de", with no region.
    QString language = m_preferences->localization();
    if (language.isEmpty()) {
        language = QLocale::languageToCode(QLocale::system().language());
    }
    options.setHeader(QStringLiteral("Accept-Language"), language);
    co_return InterceptorAction::next();
}

}  // namespace tavix
