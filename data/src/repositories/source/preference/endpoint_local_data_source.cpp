/*
 * Reads and saves three separate preference items through the shared AppPreferences. The manifest
 * text and its check time go straight to the underlying store, while the last API base goes
 * through the fetchSpParam and saveSpParam pair. Each getter turns a type mismatch into a missing
 * value; other exceptions reach the caller.
 */
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"

#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/preference/preference_type_error.h"
#include "data/src/repositories/source/preference/preferences_store.h"

namespace tavix {

EndpointLocalDataSource::EndpointLocalDataSource(std::shared_ptr<AppPreferences> preferences)
    : m_preferences(std::move(preferences))
{
}

std::optional<QString> EndpointLocalDataSource::manifest() const
{
    try {
        return m_preferences->store().getString(manifestKey);
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

// Saves the text alone; the check time changes only through saveManifestCheckedAt.
QCoro::Task<bool> EndpointLocalDataSource::saveManifest(QString text)
{
    return m_preferences->store().setString(manifestKey, std::move(text));
}

std::optional<qint64> EndpointLocalDataSource::manifestCheckedAt() const
{
    try {
        return m_preferences->store().getInt(manifestCheckedAtKey);
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

QCoro::Task<bool> EndpointLocalDataSource::saveManifestCheckedAt(qint64 milliseconds)
{
    return m_preferences->store().setInt(manifestCheckedAtKey, milliseconds);
}

QString EndpointLocalDataSource::lastApiEndpoint() const
{
    try {
        return m_preferences->fetchSpParam(lastApiKey);
    } catch (const PreferenceTypeError&) {
        // The return type has no separate missing state, so an entry of the wrong type gives an
        // empty string.
        return {};
    }
}

QCoro::Task<bool> EndpointLocalDataSource::saveLastApiEndpoint(QString base)
{
    return m_preferences->saveSpParam(lastApiKey, std::move(base));
}

}  // namespace tavix
