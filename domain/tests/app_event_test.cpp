/*
 * Pins the value behaviour of AppEvent, which wraps an auth, VPN or HTTP event in one type. The
 * tests cover the exact text form, equality and hashing, telling the kinds apart, and the trip
 * through QVariant. Code that reads the text form depends on field names and order, so a change
 * there shows up here.
 */
#include "domain/src/events/app_event.h"

#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(AppEvent, TextFormsNameKindAndEveryFieldInOrder)
{
    EXPECT_EQ(AppEvent::auth(AuthEventType::login).toString(), "AppEvent.auth(type: AuthEventType.login)");

    // An unset optional is printed as null and not left out, so the text has the same fields
    // whatever was set. The flag failed is a plain bool and prints false.
    EXPECT_EQ(AppEvent(VpnAppEvent(VpnEventType::disconnected)).toString(),
              "AppEvent.vpn(type: VpnEventType.disconnected, attemptId: null, serverId: null, auto: null, "
              "status: null, durationMs: null, stage: null, result: null, errorType: null, errorKind: null, "
              "stack: null, httpStatus: null, backendNotified: null, reconnect: null, failed: false)");

    VpnAppEvent stage(VpnEventType::stageFinished);
    stage.attemptId = 3;
    // A negative id is a set value: it prints as -1, not as null.
    stage.serverId = -1;
    stage.isAuto = true;
    stage.stage = QStringLiteral("config");
    stage.durationMs = 120;
    stage.result = QStringLiteral("failed");
    stage.httpStatus = 502;
    stage.failed = true;
    EXPECT_EQ(AppEvent(stage).toString(),
              "AppEvent.vpn(type: VpnEventType.stageFinished, attemptId: 3, serverId: -1, auto: true, status: null, "
              "durationMs: 120, stage: config, result: failed, errorType: null, errorKind: null, stack: null, "
              "httpStatus: 502, backendNotified: null, reconnect: null, failed: true)");

    EXPECT_EQ(AppEvent::http(QStringLiteral("POST [vpn_start]"), 87, 200).toString(),
              "AppEvent.http(name: POST [vpn_start], durationMs: 87, status: 200, error: null)");
    // A request that got no response has no status, so status is null and the error text takes its
    // place.
    EXPECT_EQ(AppEvent::http(QStringLiteral("GET [vpn_config]"), 5, std::nullopt, QStringLiteral("timeout")).toString(),
              "AppEvent.http(name: GET [vpn_config], durationMs: 5, status: null, error: timeout)");
}

TEST(AppEvent, VpnEventWithOnlyItsTypeHasNothingElseSet)
{
    const VpnAppEvent event(VpnEventType::connectStarted);
    EXPECT_EQ(event.type, VpnEventType::connectStarted);
    // Tests presence, not content: an optional holding 0 or false would still count as set and
    // fail here.
    EXPECT_FALSE(event.attemptId || event.serverId || event.isAuto || event.status || event.durationMs || event.stage
                 || event.result || event.errorType || event.errorKind || event.stack || event.httpStatus
                 || event.backendNotified || event.reconnect);
    EXPECT_FALSE(event.failed);
}

TEST(AppEvent, EqualEventsHashAlikeAndAnyFieldMakesThemDiffer)
{
    VpnAppEvent base(VpnEventType::disconnectFinished);
    base.durationMs = 40;
    base.backendNotified = true;
    // A separate copy, so equality must come from the fields and not from object identity.
    VpnAppEvent same = base;
    EXPECT_EQ(AppEvent(base), AppEvent(same));
    EXPECT_EQ(qHash(AppEvent(base)), qHash(AppEvent(same)));
    // The set keeps one element only if equality and hash agree; a hash that ignored equality
    // would leave two.
    EXPECT_EQ(QSet<AppEvent>({AppEvent(base), AppEvent(same)}).size(), 1);

    VpnAppEvent failed = base;
    failed.failed = true;
    EXPECT_NE(AppEvent(base), AppEvent(failed));
    VpnAppEvent notNotified = base;
    notNotified.backendNotified = false;  // false is not the same as none
    EXPECT_NE(AppEvent(base), AppEvent(notNotified));
    VpnAppEvent unset = base;
    // Completes the three states of the optional bool: true, false and unset are pairwise
    // different as far as these checks go.
    unset.backendNotified.reset();
    EXPECT_NE(AppEvent(notNotified), AppEvent(unset));
}

TEST(AppEvent, KindsNeverEqualEachOther)
{
    const AppEvent auth = AppEvent::auth(AuthEventType::loginStarted);
    const AppEvent vpn{VpnAppEvent(VpnEventType::connectStarted)};
    EXPECT_NE(auth, vpn);
    EXPECT_NE(auth.toString(), vpn.toString());
    // ASSERT because the kind itself is in doubt: as<T>() gives a pointer when the event holds T
    // and nullptr otherwise, so callers can test and read in one step.
    ASSERT_NE(auth.as<AuthAppEvent>(), nullptr);
    EXPECT_EQ(auth.as<VpnAppEvent>(), nullptr);
}

TEST(AppEvent, TravelsThroughQVariantForQueuedSignals)
{
    const AppEvent event = AppEvent::http(QStringLiteral("POST [vpn_stop]"), 12, 400, QStringLiteral("bad"));
    // Queued connections copy their arguments through Qt's meta-type system; this does the same
    // copy out and back without needing an event loop.
    const QVariant carried = QVariant::fromValue(event);
    EXPECT_EQ(carried.value<AppEvent>(), event);
}

}  // namespace
}  // namespace tavix
