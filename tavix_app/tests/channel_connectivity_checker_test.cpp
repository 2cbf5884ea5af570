/*
 * Runs the checker against an engine's method channel whose handler is replaced for each row of a
 * table. The names the handler reports go through checkConnectivity(), and the resulting kinds
 * then decide whether the device counts as online.
 */
#include "tavix_app/app/logic/channel_connectivity_checker.h"

#include "engine/include/veltra/engine.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

using namespace tavix;

TEST(ChannelConnectivityChecker, WhatThePluginReportsAndWhetherThatIsOnline)
{
    // One connection among the reported kinds is enough: "none" with "vpn" is online, while "none"
    // alone or an empty list is offline.
    const struct {
        QStringList reported;
        QList<ConnectivityKind> kinds;
        bool online;
    } cases[] = {
        {{QStringLiteral("wifi")}, {ConnectivityKind::wifi}, true},
        {{QStringLiteral("none")}, {ConnectivityKind::none}, false},
        {{}, {}, false},
        // A kind the application does not know, "unknown" among them, is a connection.
        {{QStringLiteral("unknown")}, {ConnectivityKind::other}, true},
        {{QStringLiteral("none"), QStringLiteral("vpn")}, {ConnectivityKind::none, ConnectivityKind::vpn}, true},
    };
    veltra::Engine engine{veltra::EngineProject{}};
    const veltra::MethodChannel channel = engine.channel(QStringLiteral("connectivity"));
    ChannelConnectivityChecker checker(channel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported.join(u',').toStdString());
        channel.setMethodCallHandler([reported = c.reported](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            // Any other method name gets an empty variant, so the rows that expect kinds also pin
            // the name "check".
            co_return call.method == u"check" ? QVariant(reported) : QVariant();
        });
        const QList<ConnectivityKind> kinds = tavix::testing::await(checker.checkConnectivity());
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(ConnectivityChecker::isOnline(kinds), c.online);
    }
}
