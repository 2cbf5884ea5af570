/*
 * Exercises calls and events that pass between MethodChannel objects sharing one Messenger and one
 * channel name. One channel installs a handler or listener, another invokes or sends, and the
 * answer or exception comes back through the coroutine the test awaits. Delivery waits for a later
 * turn of the event loop, so the tests run processEvents or await before they look at results.
 * Several cases destroy the messenger at different moments and check that callers get an exception
 * instead of waiting on.
 */
#include "engine/src/messenger.h"
#include "shared/errors/wait_ended.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

using tavix::testing::await;
using veltra::MethodCall;
using veltra::MethodChannel;
using veltra::Messenger;

namespace {

// Answers with the method name, a colon and the argument as text, so "ping" with 7 gives "ping:7";
// "fail" throws with the argument as its message. The call is taken by value so that the coroutine
// owns its copy.
QCoro::Task<QVariant> echo(MethodCall call)
{
    if (call.method == QStringLiteral("fail")) {
        throw veltra::PlatformException(QStringLiteral("bad"), call.arguments.toString());
    }
    co_return QVariant(call.method + QLatin1Char(':') + call.arguments.toString());
}

}  // namespace

TEST(MessengerTest, CallsReachTheHandlerOnALaterTurnAndCarryItsAnswerOrError)
{
    Messenger messenger;
    const MethodChannel plugin(&messenger, QStringLiteral("echo"));
    bool ran = false;
    plugin.setMethodCallHandler([&ran](MethodCall call) {
        ran = true;
        return echo(std::move(call));
    });

    const MethodChannel module(&messenger, QStringLiteral("echo"));
    // The loop does not turn between this call and the check below, so a handler run directly by
    // invokeMethod would already have set ran.
    tavix::testing::Started<QVariant> started(module.invokeMethod(QStringLiteral("ping"), 7));
    EXPECT_FALSE(ran) << "the handler must not run inside the caller";
    EXPECT_EQ(await(module.invokeMethod(QStringLiteral("ping"), 7)).toString(), QStringLiteral("ping:7"));

    try {
        await(module.invokeMethod(QStringLiteral("fail"), QStringLiteral("why")));
        FAIL() << "expected a PlatformException";
    } catch (const veltra::PlatformException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("bad"));
        EXPECT_EQ(e.message(), QStringLiteral("why"));
    }
}

TEST(MessengerTest, ACallOnAChannelWithoutHandlerFailsAsMissingPlugin)
{
    Messenger messenger;
    const MethodChannel module(&messenger, QStringLiteral("nobody"));
    EXPECT_THROW(await(module.invokeMethod(QStringLiteral("x"))), veltra::MissingPluginException);

    const MethodChannel plugin(&messenger, QStringLiteral("nobody"));
    plugin.setMethodCallHandler(echo);
    // A null handler takes the registration away, so hasHandler turns false again.
    plugin.setMethodCallHandler(nullptr);
    EXPECT_FALSE(messenger.hasHandler(QStringLiteral("nobody")));
}

TEST(MessengerTest, EventsReachListenersOfTheirChannelUntilTheContextGoes)
{
    Messenger messenger;
    const MethodChannel channel(&messenger, QStringLiteral("events"));
    const MethodChannel other(&messenger, QStringLiteral("other"));
    QStringList seen;
    // Held by pointer so that the test can destroy it midway: the first listener lives only as
    // long as this object.
    auto context = std::make_unique<QObject>();
    channel.addEventListener(context.get(), [&seen](const QString& event, const QVariant& args) {
        seen.append(event + QLatin1Char('=') + args.toString());
    });
    // With no context object the listener stays until it is removed by the id returned here.
    const int removable = channel.addEventListener(nullptr, [&seen](const QString& event, const QVariant&) {
        seen.append(QStringLiteral("second ") + event);
    });
    // Shares the messenger but not the channel name; it would add "other a" to the list if events
    // crossed channels.
    other.addEventListener(nullptr, [&seen](const QString& event, const QVariant&) { seen.append(QStringLiteral("other ") + event); });

    channel.sendEvent(QStringLiteral("a"), 1);
    EXPECT_TRUE(seen.isEmpty()) << "events are delivered after sendEvent returns";
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a=1"), QStringLiteral("second a")}));

    seen.clear();
    // Ends one listener by its context and the other by its id, so event "b" has nobody left on
    // this channel.
    context.reset();
    channel.removeEventListener(removable);
    channel.sendEvent(QStringLiteral("b"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());
}

TEST(MessengerTest, AChannelWhoseMessengerIsGoneFailsItsCalls)
{
    auto messenger = std::make_unique<Messenger>();
    const MethodChannel channel(messenger.get(), QStringLiteral("late"));
    messenger.reset();
    EXPECT_THROW(await(channel.invokeMethod(QStringLiteral("x"))), veltra::MissingPluginException);
    // Nothing to assert: the case passes when sending without a messenger simply returns.
    channel.sendEvent(QStringLiteral("ignored"));
}

// A call still queued, or still being answered, when the messenger goes would keep its caller
// waiting for ever: it fails with WaitEnded instead.
TEST(MessengerTest, CallsPendingWhenTheMessengerGoesEnd)
{
    // Declared outside the loop so that it outlives both messengers; the handler is still waiting
    // on it when its messenger goes.
    tavix::Completion<QVariant> answer;
    for (const bool delivered : {false, true}) {
        SCOPED_TRACE(delivered ? "being answered" : "still queued");
        auto messenger = std::make_unique<Messenger>();
        const MethodChannel plugin(messenger.get(), QStringLiteral("slow"));
        plugin.setMethodCallHandler([&answer](MethodCall) { return tavix::testing::awaitReply(answer); });
        const MethodChannel module(messenger.get(), QStringLiteral("slow"));
        tavix::testing::Started<QVariant> call(module.invokeMethod(QStringLiteral("x")));
        // Without this turn the call stays in the queue; with it the handler has started and waits
        // for the answer.
        if (delivered) {
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(call.done());
        messenger.reset();
        EXPECT_THROW(call.rethrow(), tavix::WaitEnded);
    }
    answer.complete(QVariant());  // the handler still answering ends
}

// A caller woken by the end may try again at once: that call fails too, and is not left queued
// on a messenger that is going.
TEST(MessengerTest, ACallMadeWhileTheMessengerGoesFailsAtOnce)
{
    auto messenger = std::make_unique<Messenger>();
    const MethodChannel module(messenger.get(), QStringLiteral("none"));
    // The coroutine reads module through the closure, so the closure is a named variable that
    // outlives it rather than a temporary.
    const auto callAgainOnEnd = [&module]() -> QCoro::Task<QVariant> {
        try {
            co_await module.invokeMethod(QStringLiteral("first"));
        } catch (const tavix::WaitEnded&) {
        }
        // Runs while the messenger is being destroyed, because the end of the first call resumes
        // this coroutine.
        QVariant again = co_await module.invokeMethod(QStringLiteral("again"));
        co_return again;
    };
    tavix::testing::Started<QVariant> call(callAgainOnEnd());
    messenger.reset();
    // No events are processed after the reset, so both calls must have ended within it. The first
    // WaitEnded is caught above, so the one rethrown here belongs to the second call.
    ASSERT_TRUE(call.done());
    EXPECT_THROW(call.rethrow(), tavix::WaitEnded);
}

TEST(MessengerTest, AThrowingListenerIsLoggedAndTheOthersStillHearTheEvent)
{
    Messenger messenger;
    const MethodChannel channel(&messenger, QStringLiteral("events"));
    QStringList seen;
    channel.addEventListener(nullptr, [](const QString&, const QVariant&) { throw std::runtime_error("listener broke"); });
    // An int is no std::exception, so only a catch-all handler can stop it from reaching the other
    // listeners.
    channel.addEventListener(nullptr, [](const QString&, const QVariant&) { throw 42; });
    channel.addEventListener(nullptr, [&seen](const QString& event, const QVariant&) { seen.append(event); });

    // Qt takes a plain function pointer as message handler, so the lambda can't capture; it
    // reaches the local list through this static pointer.
    static QStringList* logged = nullptr;
    QStringList warnings;
    logged = &warnings;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { *logged << text; });
    channel.sendEvent(QStringLiteral("a"));
    channel.sendEvent(QStringLiteral("b"));
    QCoreApplication::processEvents();
    // Restored before the checks, since a failing ASSERT returns early and would leave a handler
    // writing to a list that is gone.
    qInstallMessageHandler(previous);

    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Two throwing listeners times two events make four warnings; the first two belong to event
    // "a", in the order of registration.
    ASSERT_EQ(warnings.size(), 4) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("listener broke")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("events")));
}
