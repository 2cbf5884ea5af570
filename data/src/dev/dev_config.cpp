/*
 * Decides which REST base URL is in force: the flavor's own, or an override kept in the
 * preferences together with an optional port. The getters read the preferences at each call, so a
 * changed setting counts from the next request on. An override passes `hasBaseUrlOverride` before
 * `effectiveBaseUrl` uses it. `init` applies the stored log switch and tidies the stored override.
 */
#include "data/src/dev/dev_config.h"

#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/client/base/api_bases.h"

#include "shared/log/log.h"

#include <QHostAddress>
#include <QUrl>

namespace tavix {

DevConfig::DevConfig(std::shared_ptr<AppPreferences> preferences, Flavor flavor)
    : m_preferences(std::move(preferences)), m_flavor(flavor)
{
}

QString DevConfig::baseUrlOverride() const
{
    return m_preferences->fetchSpParam(overrideUrlKey);
}

QString DevConfig::portOverride() const
{
    return m_preferences->fetchSpParam(overridePortKey);
}

bool DevConfig::logsEnabled() const
{
    return m_preferences->getBoolParam(logsEnabledKey);
}

QString DevConfig::flavorBase() const
{
    return m_flavor == Flavor::production ? ApiBases::production() : ApiBases::develop();
}

bool DevConfig::isAcceptableOverride(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        return false;
    }
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    const QString host = parsed.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool DevConfig::hasBaseUrlOverride() const
{
    const QString url = baseUrlOverride();
    if (url.isEmpty()) {
        return false;
    }
    if (isAcceptableOverride(url)) {
        return true;
    }
    // This check runs at every request, so a refused URL is logged once and again only after a
    // different one was refused.
    if (url != m_lastRefused) {
        m_lastRefused = url;
        Log::i(QStringLiteral("Base URL override ignored: only https, or http to a loopback address"), QStringLiteral("DevConfig"));
    }
    return false;
}

// The port override counts only together with an accepted URL override; the flavor's base is
// returned untouched.
QString DevConfig::effectiveBaseUrl() const
{
    if (!hasBaseUrlOverride()) {
        return flavorBase();
    }
    const QString url = baseUrlOverride();
    const QString port = portOverride();
    if (port.isEmpty()) {
        return url;
    }
    QUrl uri(url, QUrl::StrictMode);
    const int schemeDefault = uri.scheme().toLower() == QLatin1String("https") ? 443 : 80;
    bool isNumber = false;
    const int number = port.toInt(&isNumber);
    const int chosen = isNumber ? number : uri.port(schemeDefault);
    uri.setPort(chosen == schemeDefault ? -1 : chosen);
    return uri.toString();
}

bool DevConfig::isUsingProdServer() const
{
    const QUrl effective(effectiveBaseUrl(), QUrl::StrictMode);
    // Only hosts are compared, so another port or path on the production host still counts as
    // production.
    return effective.isValid() && effective.host() == QUrl(ApiBases::production()).host();
}

QCoro::Task<> DevConfig::init()
{
    Log::setEnabled(logsEnabled());
    if (m_flavor != Flavor::production || m_preferences->getBoolParam(migratedKey)) {
        co_return;
    }
    // In the production flavor this override says the same as having none, so it is emptied.
    if (baseUrlOverride() == ApiBases::production() && portOverride().isEmpty()) {
        const bool written = co_await m_preferences->saveSpParam(overrideUrlKey, QString());
        if (!written) {
            co_return;  // tried again at the next start
        }
    }
    co_await m_preferences->saveBoolParam(migratedKey, true);
}

QCoro::Task<> DevConfig::setLogsEnabled(bool enabled)
{
    co_await m_preferences->saveBoolParam(logsEnabledKey, enabled);
    Log::setEnabled(enabled);
}

QCoro::Task<> DevConfig::setBaseUrl(QString url)
{
    // Stored unchecked; an unacceptable URL is refused when it is read.
    co_await m_preferences->saveSpParam(overrideUrlKey, url);
}

QCoro::Task<> DevConfig::setPort(QString port)
{
    co_await m_preferences->saveSpParam(overridePortKey, port);
}

QCoro::Task<QString> DevConfig::switchToOppositeServer()
{
    // Worked out before the writes below, which change what `isUsingProdServer` answers. The port
    // goes too, since it belonged to the server being left. The flavor's own base is stored as an
    // empty override.
    const QString target = isUsingProdServer() ? ApiBases::develop() : ApiBases::production();
    co_await setPort(QString());
    co_await setBaseUrl(target == flavorBase() ? QString() : target);
    co_return effectiveBaseUrl();
}

}  // namespace tavix
