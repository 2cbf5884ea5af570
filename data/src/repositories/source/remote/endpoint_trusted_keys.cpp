/*
 * Maps catalog key identifiers to key text, with a built-in set taken from the build settings.
 */
#include "data/src/repositories/source/remote/endpoint_trusted_keys.h"

#include <tavix/build_settings.h>

namespace tavix {

EndpointTrustedKeys EndpointTrustedKeys::builtIn()
{
    return EndpointTrustedKeys({{QStringLiteral("main"), QStringLiteral(TAVIX_SETTING_CATALOG_KEY_MAIN)},
                                {QStringLiteral("reserve"), QStringLiteral(TAVIX_SETTING_CATALOG_KEY_RESERVE)}});
}

QString EndpointTrustedKeys::key(const QString& keyId) const
{
    return m_keys.value(keyId);
}

// An entry with empty text does not count, because signature checking rejects it just like an
// unknown identifier.
bool EndpointTrustedKeys::hasTrustedKeys() const
{
    for (const auto& value : m_keys) {
        if (!value.isEmpty()) {
            return true;
        }
    }
    return false;
}

}  // namespace tavix
