/*
 * Checks how the event bus delivers: emitting only queues an event, and the listeners run later,
 * from the Qt event loop. Each test subscribes through stream().listen(), keeps the returned
 * handle because resetting it unsubscribes, and emits named events. It then calls processEvents()
 * to let the deliveries run and compares what the listeners recorded.
 */
#include "tavix_app/app/logic/app_event_bus.h"

#include "data/tests/error_log_capture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tavix;

namespace {

AppEvent named(const QString& name)
{
    return AppEvent::http(name, 1);
}

QString nameOf(const AppEvent& event)
{
    // The result of the cast is dereferenced directly, so pass only HTTP events such as named()
    // builds.
    return event.as<HttpAppEvent>()->name;
}

TEST(AppEventBus, DeliversLaterInOrderEachEventToAllListenersFirst)
{
    AppEventBus bus;
    QStringList seen;
    auto first = bus.stream().listen([&](const AppEvent& e) { seen << QStringLiteral("1:") + nameOf(e); });
    auto second = bus.stream().listen([&](const AppEvent& e) { seen << QStringLiteral("2:") + nameOf(e); });

    bus.emitEvent(named(QStringLiteral("a")));
    bus.emitEvent(named(QStringLiteral("b")));
    EXPECT_TRUE(seen.isEmpty());  // never during the emit

    QCoreApplication::processEvents();
    // Grouped by event, not by listener: draining one listener after the other would give 1:a,
    // 1:b, 2:a, 2:b and fail here.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1:a"), QStringLiteral("2:a"), QStringLiteral("1:b"),
                                 QStringLiteral("2:b")}));
}

TEST(AppEventBus, ReachesOnlyTheListenersPresentAtEmit)
{
    AppEventBus bus;
    bus.emitEvent(named(QStringLiteral("nobody")));  // dropped, not kept for later listeners
    QStringList early;
    QStringList late;
    QStringList gone;
    auto earlyListener = bus.stream().listen([&](const AppEvent& e) { early << nameOf(e); });
    auto goneListener = bus.stream().listen([&](const AppEvent& e) { gone << nameOf(e); });
    bus.emitEvent(named(QStringLiteral("first")));
    // Joins while "first" is emitted but still undelivered, and must not get it.
    auto lateListener = bus.stream().listen([&](const AppEvent& e) { late << nameOf(e); });
    goneListener.reset();  // unsubscribed before delivery: gets nothing
    bus.emitEvent(named(QStringLiteral("second")));
    QCoreApplication::processEvents();

    EXPECT_EQ(early, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(late, QStringList{QStringLiteral("second")});
    EXPECT_TRUE(gone.isEmpty());
}

TEST(AppEventBus, ThrowingListenerIsLoggedAndOthersStillReceive)
{
    ErrorLogCapture errors;
    AppEventBus bus;
    QStringList seen;
    // Subscribed before the healthy listener, so the exception comes before the other one's turn.
    auto throwing = bus.stream().listen([](const AppEvent&) { throw std::runtime_error("listener broke"); });
    auto healthy = bus.stream().listen([&](const AppEvent& e) { seen << nameOf(e); });
    bus.emitEvent(named(QStringLiteral("a")));
    QCoreApplication::processEvents();

    EXPECT_EQ(seen, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(errors.contains(QStringLiteral("listener broke")));
}

}  // namespace
