#include "tavix_app/bootstrap.h"

#include "shared/log/log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using tavix::Log;
using tavix::StackTrace;

TEST(RunEntry, AFailingEntryIsLoggedInsteadOfThrownIntoTheLoop)
{
    struct Case {
        const char* name;
        std::function<void()> entry;
        QStringList expected;  // texts the logged reasons must hold, one per error
    };
    const std::vector<Case> cases{
        {"starts", [] {}, {}},
        {"std::exception", [] { throw std::runtime_error("no root view"); }, {QStringLiteral("no root view")}},
        {"any other value", [] { throw 7; }, {QStringLiteral("did not start")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::resetForTesting();
        QStringList reasons;
        Log::onError([&](const QString& error, const std::optional<StackTrace>&, const std::optional<QString>& reason, bool) {
            reasons << error + QLatin1Char(' ') + reason.value_or(QString());
        });
        EXPECT_NO_THROW(tavix::runEntry(c.entry));
        ASSERT_EQ(reasons.size(), c.expected.size()) << reasons.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < reasons.size(); ++i) {
            EXPECT_TRUE(reasons[i].contains(c.expected[i])) << reasons[i].toStdString();
        }
    }
    Log::resetForTesting();
}
