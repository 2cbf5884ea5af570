/*
 * Flattens margins into a map with four fixed keys, which QML code reads by these exact names.
 */
#include "tavix_app/app/common_ui/content_config.h"

namespace tavix {

QVariantMap insetsToMap(const QMarginsF& margins)
{
    return {{QStringLiteral("left"), margins.left()},
            {QStringLiteral("top"), margins.top()},
            {QStringLiteral("right"), margins.right()},
            {QStringLiteral("bottom"), margins.bottom()}};
}

}  // namespace tavix
