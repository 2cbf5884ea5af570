/*
 * Settles which interface language applies and describes the circumstances a fetched configuration
 * belongs to, then stores and returns its text. The context joins the caller's query with the
 * language, server base and token digest, so two equal contexts mean the cached text still fits.
 * Storage goes through AppPreferences, and the base URLs come from callbacks asked at each build.
 */
#include "data/src/repositories/source/preference/app_config_local_data_source.h"

#include "data/src/dev/dev_config.h"

#include "data/src/repositories/source/preference/app_preference.h"

#include <QCryptographicHash>

namespace tavix {

AppConfigLocalDataSource::AppConfigLocalDataSource(std::shared_ptr<AppPreferences> preferences,
                                                   std::function<QString()> devBaseUrl,
                                                   std::function<QString()> currentApiBase, Flavor flavor)
    : m_preferences(std::move(preferences)), m_devBaseUrl(std::move(devBaseUrl)), m_currentApiBase(std::move(currentApiBase)),
      m_flavor(flavor)
{
}

QString AppConfigLocalDataSource::language() const
{
    // "RU" becomes "ru" and is accepted; "de", or a missing setting, which reads as an empty text,
    // gives "en".
    const QString code = m_preferences->localization().toLower();
    return code == QStringLiteral("en") || code == QStringLiteral("ru") || code == QStringLiteral("uk") ? code
                                                                                                        : QStringLiteral("en");
}

QCoro::Task<OrderedJson> AppConfigLocalDataSource::buildCacheContext(AppConfigQuery query)
{
    OrderedJson context = OrderedJson::object();
    for (const auto& [key, value] : query) {
        // Whatever is not a text goes through toLongLong, so a fractional value would enter the
        // context as a whole number.
        context.set(key, value.typeId() == QMetaType::QString ? OrderedJson(value.toString()) : OrderedJson(value.toLongLong()));
    }
    context.set(QStringLiteral("current_language"), language());
    // An override the developer settings refuse is not used, so it does not count here either.
    const QString overrideUrl = m_preferences->fetchSpParam(AppPreferences::devOverrideUrlKey);
    // A flavor other than production counts as developer even without an override; production
    // needs a non-empty, acceptable one.
    const bool developer = m_flavor != Flavor::production || (!overrideUrl.isEmpty() && DevConfig::isAcceptableOverride(overrideUrl));
    context.set(QStringLiteral("base_url"), developer ? m_devBaseUrl() : m_currentApiBase());
    const QString token = co_await m_preferences->_readAuthString();
    // The digest changes with the account, while the token itself stays out of the context.
    context.set(QStringLiteral("token_hash"),
                QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex()));
    co_return context;
}

std::optional<QString> AppConfigLocalDataSource::readCachedConfig() const
{
    return m_preferences->cachedAppConfig();
}

QCoro::Task<> AppConfigLocalDataSource::saveCachedConfig(QString json)
{
    co_await m_preferences->saveCachedAppConfig(std::move(json));
}

}  // namespace tavix
