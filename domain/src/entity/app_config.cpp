#include "domain/src/entity/app_config.h"

namespace tavix {

bool CachedAppConfig::isExpired(const QDateTime& now) const
{
    // An invalid time compares as earlier than every valid one; treat it as unusable.
    if (!now.isValid() || !fetchedAt.isValid()) {
        return true;
    }
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const qint64 fetchedMs = fetchedAt.toMSecsSinceEpoch();
    if (nowMs < fetchedMs) {
        return true;
    }
    const qint64 ttlMs = std::chrono::duration_cast<std::chrono::milliseconds>(config.ttl).count();
    if (nowMs - fetchedMs >= ttlMs) {
        return true;
    }
    const auto& until = config.logsOverrideUntil;
    return until.has_value() && (!until->isValid() || nowMs >= until->toMSecsSinceEpoch());
}

}  // namespace tavix
