/*
 * Pins when a cached app config stops being usable, and that configs compare by content. The
 * expiry cases share one copy fetched at 12:00:00Z and vary the clock and the optional log
 * override.
 */
#include "domain/src/entity/app_config.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

QDateTime at(const char* time)
{
    return QDateTime::fromString(QString::fromLatin1("2025-06-01T%1Z").arg(QLatin1String(time)), Qt::ISODateWithMs);
}

// With a ttl of 300 seconds the copy expires at 12:05:00Z unless an override ends sooner.
CachedAppConfig cached(std::optional<QDateTime> overrideUntil = std::nullopt)
{
    CachedAppConfig copy;
    copy.config.ttl = std::chrono::seconds(300);
    copy.config.logsOverrideUntil = overrideUntil;
    copy.fetchedAt = at("12:00:00");
    return copy;
}

TEST(CachedAppConfig, IsExpiredByClockTtlAndOverride)
{
    struct Case {
        const char* name;
        CachedAppConfig copy;
        QDateTime now;
        bool expired;
    };
    // Both limits are exclusive: 12:04:59.999 is fresh, 12:05:00 is expired. A clock earlier than
    // the fetch, or an invalid one, also expires the copy, since its age can't be known.
    const Case cases[] = {
        {"fetched now", cached(), at("12:00:00"), false},
        {"just before ttl", cached(), at("12:04:59.999"), false},
        {"at ttl", cached(), at("12:05:00"), true},
        {"clock went back", cached(), at("11:59:59"), true},
        {"before override", cached(at("12:01:00")), at("12:00:59"), false},
        {"at override", cached(at("12:01:00")), at("12:01:00"), true},
        {"override before fetch", cached(at("11:00:00")), at("12:00:00"), true},
        {"invalid now", cached(), QDateTime(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.copy.isExpired(c.now), c.expired) << c.name;
    }
}

TEST(CachedAppConfig, ComparesInstantsNotZones)
{
    const CachedAppConfig copy = cached();
    // This reads 15:04 on the local clock but is still 12:04Z, one minute before expiry.
    const QDateTime sameInstantElsewhere = at("12:04:00").toOffsetFromUtc(3 * 3600);
    EXPECT_FALSE(copy.isExpired(sameInstantElsewhere));
    EXPECT_TRUE(copy.isExpired(at("12:05:00").toOffsetFromUtc(-5 * 3600)));
}

TEST(RemoteAppConfig, EqualFeatureMapsGiveEqualConfigs)
{
    RemoteAppConfig a;
    a.features = QJsonObject{{"beta", true}, {"limit", 3}};
    RemoteAppConfig b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 0), qHash(b, 0));
    // Changing one value inside the feature map is enough to make the configs differ.
    b.features.insert(QStringLiteral("limit"), 4);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tavix
