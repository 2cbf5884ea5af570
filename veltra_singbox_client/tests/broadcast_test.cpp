/*
 * Checks that an exception thrown by one stream listener is reported to the log and does not reach
 * the code that adds the event, nor keep the listeners registered before and after it from
 * receiving that event.
 */
#include "veltra_singbox_client/src/model/broadcast.h"

#include "shared/log/log.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavix {
namespace {

TEST(Broadcast, AListenerThatThrowsIsLoggedAndTheOthersStillGetTheEvent)
{
    Log::resetForTesting();
    QStringList reasons;
    Log::onError([&](const QString&, const std::optional<StackTrace>&, const std::optional<QString>& reason, bool) {
        reasons << reason.value_or(QString());
    });
    Broadcast<int> stream;
    QList<int> before;
    QList<int> after;
    auto first = stream.listen([&](const int& event) { before << event; });
    auto failing = stream.listen([](const int& event) { throw std::runtime_error("listener " + std::to_string(event) + " failed"); });
    auto last = stream.listen([&](const int& event) { after << event; });

    stream.add(1);
    stream.add(2);

    EXPECT_EQ(before, (QList<int>{1, 2}));
    EXPECT_EQ(after, (QList<int>{1, 2}));
    // Each of the two events makes the middle listener throw, so a failure neither removes that
    // listener nor silences its later errors.
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_TRUE(reasons[0].startsWith(QStringLiteral("[Broadcast] ")));
    EXPECT_TRUE(reasons[1].contains(QStringLiteral("listener 2 failed")));
    Log::resetForTesting();
}

}  // namespace
}  // namespace tavix
