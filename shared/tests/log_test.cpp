/*
 * Follows log calls from Log into the shared LogBuffer and, for errors, on to the hook set with
 * Log::onError. Errors logged before a hook exists wait in a bounded queue, which is delivered
 * when the hook is installed. Log and LogBuffer are process-wide, so LogTest resets both before
 * its tests, and the plain LogBuffer tests clear the buffer first. The last tests check how stack
 * traces are filtered down to own frames and how source paths are made relative to the tree.
 */
#include "shared/log/diagnostic_stack_trace.h"
#include "shared/log/log.h"
#include "shared/log/log_buffer.h"
#include "shared/log/source_tree_path.h"

#include "shared/testing/support/fake_timer_service.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace tavix {
namespace {

struct Reported {
    QString error;
    std::optional<StackTrace> stack;
    std::optional<QString> reason;
    bool fatal = false;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetForTesting();
        LogBuffer::instance().clear();
    }
    // The hook from installRecorder() points to this fixture, which is destroyed after the test,
    // so it must not stay installed for errors logged later.
    void TearDown() override { Log::resetForTesting(); }

    // Errors already queued arrive during this call, so a test that checks the queue logs first
    // and installs afterwards.
    void installRecorder()
    {
        Log::onError([this](const QString& error, const std::optional<StackTrace>& stack,
                            const std::optional<QString>& reason, bool fatal) {
            reported.push_back({error, stack, reason, fatal});
        });
    }

    std::vector<Reported> reported;
};

TEST_F(LogTest, SwitchDecidesWhetherDebugEntriesAreBuffered)
{
    Log::d(QStringLiteral("before"), QStringLiteral("Splash"));
    ASSERT_EQ(LogBuffer::instance().snapshot().size(), 1);
    Log::setEnabled(false);
    Log::d(QStringLiteral("after"), QStringLiteral("Splash"));
    Log::i(QStringLiteral("after"), QStringLiteral("Splash"));
    Log::w(QStringLiteral("after"));
    EXPECT_EQ(LogBuffer::instance().snapshot().size(), 1);
}

TEST_F(LogTest, ErrorWithSwitchOffAndNoHookIsQueuedNotBuffered)
{
    Log::setEnabled(false);
    Log::e(QStringLiteral("x"), QStringLiteral("N"));
    EXPECT_TRUE(LogBuffer::instance().snapshot().isEmpty());
    // The switch turns off buffering but not error reporting: the entry waits here until the
    // recorder is installed. With no cause given, the hook gets the message as the error and, with
    // the name in brackets, as the reason.
    ASSERT_EQ(Log::pendingErrorCount(), 1);
    installRecorder();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].reason, QStringLiteral("[N] x"));
    EXPECT_EQ(reported[0].error, QStringLiteral("x"));
    EXPECT_FALSE(reported[0].fatal);
}

TEST_F(LogTest, UnreportedErrorsAreNotQueued)
{
    Log::e(QStringLiteral("permission refused"), QStringLiteral("Vpn"), std::nullopt, std::nullopt, false);
    EXPECT_EQ(Log::pendingErrorCount(), 0);
    EXPECT_EQ(LogBuffer::instance().snapshot().size(), 1);
}

TEST_F(LogTest, QueueKeepsTheNewest200InOrderThenErrorsGoStraightToTheHook)
{
    // The queue holds 200, so the 201st error pushes out the oldest, "1", and delivery starts at
    // "2".
    for (int i = 1; i <= 201; ++i) {
        Log::e(QString::number(i), QString());
    }
    installRecorder();
    ASSERT_EQ(reported.size(), 200u);
    EXPECT_EQ(reported.front().error, QStringLiteral("2"));
    EXPECT_EQ(reported.back().error, QStringLiteral("201"));
    EXPECT_EQ(reported.front().reason, QStringLiteral("2"));  // no name, no brackets

    // With a hook in place the error skips the queue, and a given cause takes the place of the
    // message as the reported error.
    Log::e(QStringLiteral("later"), QStringLiteral("N"), QStringLiteral("cause"));
    ASSERT_EQ(reported.size(), 201u);
    EXPECT_EQ(reported.back().error, QStringLiteral("cause"));
    EXPECT_EQ(Log::pendingErrorCount(), 0);
}

TEST_F(LogTest, AHookThatThrowsStillReceivesTheNextQueuedError)
{
    Log::e(QStringLiteral("first"), QString());
    Log::e(QStringLiteral("second"), QString());
    QStringList received;
    Log::onError([&](const QString& error, const std::optional<StackTrace>&, const std::optional<QString>&, bool) {
        received << error;
        // The throw happens while the queue is being delivered. It must be caught for each error
        // separately, or "second" would be lost.
        if (error == QLatin1String("first")) {
            throw std::runtime_error("reporter down");
        }
    });
    EXPECT_EQ(received, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // The same hook throws again, now straight from a log call, and the caller must not notice.
    // This has to follow the comparison above, since the hook adds a third text to the list before
    // it throws.
    EXPECT_NO_THROW(Log::e(QStringLiteral("first"), QString()));
}

TEST_F(LogTest, EntryTextFollowsTheFixedFormat)
{
    LogEntry info{QDateTime(QDate(2026, 1, 1), QTime(9, 5, 3, 42)), LogLevel::info,
                  QStringLiteral("Quit requested from tray"), std::nullopt, std::nullopt, QStringLiteral("TrayStore")};
    EXPECT_EQ(info.formatted(), QStringLiteral("09:05:03.042 INFO [TrayStore] Quit requested from tray"));

    LogEntry unnamed{QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59, 999)), LogLevel::debug, QStringLiteral("bare"),
                     std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(unnamed.formatted(), QStringLiteral("23:59:59.999 DEBUG bare"));

    QStringList lines;
    // Ten stack lines go in and only line0 to line4 come out.
    for (int i = 0; i < 10; ++i) {
        lines << QStringLiteral("line%1").arg(i);
    }
    LogEntry error{QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1, 5)), LogLevel::error, QStringLiteral("failed"),
                   QStringLiteral("SocketException"), StackTrace(lines.join(QLatin1Char('\n'))), QStringLiteral("HTTP")};
    EXPECT_EQ(error.formatted(), QStringLiteral("00:00:01.005 ERROR [HTTP] failed\n  error: SocketException\n"
                                                "  stack: line0\n  line1\n  line2\n  line3\n  line4"));
}

TEST_F(LogTest, EntriesAreStampedWithTheInjectedClockInLocalTime)
{
    auto clock = std::make_shared<testing::FakeTimerService>(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    Log::setClock(clock);
    Log::i(QStringLiteral("stamped"), QStringLiteral("T"));
    const auto entries = LogBuffer::instance().snapshot();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].time, clock->now().toLocalTime());
    EXPECT_EQ(entries[0].name, QStringLiteral("T"));
    Log::setClock(nullptr);
}

TEST_F(LogTest, WarningsAreNamedConnectivity)
{
    Log::w(QStringLiteral("offline"));
    const auto entries = LogBuffer::instance().snapshot(QStringLiteral("Connectivity"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].level, LogLevel::warning);
}

TEST(LogBuffer, KeepsTheNewest1000AndRaisesTheRevisionPerChange)
{
    auto& buffer = LogBuffer::instance();
    buffer.clear();
    QSignalSpy spy(&buffer, &LogBuffer::revisionChanged);
    // Taken after clear(), which raises the revision itself. The 1001st add also drops the oldest
    // entry, "0", yet counts as one change, so the revision ends at start + 1001; the later
    // clear() makes it 1002.
    const qint64 start = buffer.revision();
    for (int i = 0; i < 1001; ++i) {
        buffer.add(LogEntry{QDateTime(), LogLevel::info, QString::number(i), std::nullopt, std::nullopt, std::nullopt});
    }
    const auto entries = buffer.snapshot();
    ASSERT_EQ(entries.size(), 1000);
    EXPECT_EQ(entries.front().message, QStringLiteral("1"));
    EXPECT_EQ(buffer.revision(), start + 1001);
    EXPECT_EQ(spy.count(), 1001);
    buffer.clear();
    EXPECT_EQ(buffer.revision(), start + 1002);
}

TEST(LogBuffer, SnapshotFiltersByExactNameAndIsDetached)
{
    auto& buffer = LogBuffer::instance();
    buffer.clear();
    for (const char* name : {"singbox", "Singbox", "VpnStore"}) {
        buffer.add(LogEntry{QDateTime(), LogLevel::info, QStringLiteral("m"), std::nullopt, std::nullopt, QString::fromLatin1(name)});
    }
    EXPECT_EQ(buffer.snapshot().size(), 3);
    EXPECT_EQ(buffer.snapshot(QString()).size(), 3);
    const auto engine = buffer.snapshot(QStringLiteral("singbox"));
    ASSERT_EQ(engine.size(), 1);
    buffer.clear();
    EXPECT_EQ(engine.size(), 1);
}

TEST(LogBuffer, IsSafeToFillFromSeveralThreads)
{
    auto& buffer = LogBuffer::instance();
    buffer.clear();
    std::vector<std::thread> threads;
    // Four threads write 500 entries each, 2000 in all, of which the buffer keeps 1000. The count
    // is exact only after the joins below. The entries go through Log::i, so the switch must be
    // on, as the reset in LogTest leaves it.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                Log::i(QStringLiteral("from thread"), QStringLiteral("grpc"));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(buffer.snapshot(QStringLiteral("grpc")).size(), 1000);
}

TEST(DiagnosticStackTrace, KeepsTheFirstEightOwnFramesWithLineAndColumn)
{
    QStringList frames;
    for (int i = 0; i < 12; ++i) {
        frames << QStringLiteral("package:data/src/rest_api_client.cpp:%1:5").arg(i + 1);
        frames << QStringLiteral("package:qcoro/task.h:%1:1").arg(i);
    }
    frames << QStringLiteral("package:shared/log/log.cpp:7");  // no column: not a match
    // The limit of eight applies after foreign frames are left out. Own and foreign frames
    // alternate, so taking the first eight of the raw trace would leave only four.
    const auto text = DiagnosticStackTrace::format(StackTrace::fromFrames(frames));
    ASSERT_TRUE(text.has_value());
    const QStringList lines = text->split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.front(), QStringLiteral("package:data/src/rest_api_client.cpp:1:5"));
    EXPECT_EQ(lines.back(), QStringLiteral("package:data/src/rest_api_client.cpp:8:5"));
}

TEST(DiagnosticStackTrace, NoOwnFrameGivesNoneAndLongResultsAreCut)
{
    EXPECT_FALSE(DiagnosticStackTrace::format(StackTrace(QStringLiteral("#0 package:qcoro/task.h:1:1"))).has_value());
    const QString longPath = QString(200, QLatin1Char('a'));
    QStringList frames;
    for (int i = 0; i < 8; ++i) {
        // Each frame is 226 characters long, so eight of them with seven line breaks make 1815,
        // well over the limit of 1024.
        frames << QStringLiteral("package:tavix_app/%1.cpp:1:1").arg(longPath);
    }
    EXPECT_EQ(DiagnosticStackTrace::format(StackTrace::fromFrames(frames))->size(), 1024);
}

// A packager's build folder may lie outside the checkout, and the compiler cache then hands the
// sources over relative to it.
TEST(SourceTreePath, OwnSourcesAreKnownByTheTreeRootWhereverTheBuildFolderLies)
{
    // The closing slash matters: without it, /src/tavix-other/ would also start with the root.
    const QString tree = QStringLiteral("/src/tavix/");
    // A relative file is resolved against the build root before the comparison:
    // ../tavix/data/src/a.cpp seen from /src/build-tavix/ is /src/tavix/data/src/a.cpp, which
    // leaves data/src/a.cpp. A file outside the tree comes back just as it was given, relative
    // form included.
    const struct {
        QString file;
        QString buildRoot;
        QString path;
    } cases[] = {
        {"/src/tavix/shared/log/log.cpp", "/src/tavix/build/ci/", "shared/log/log.cpp"},
        {"../../shared/log/log.cpp", "/src/tavix/build/ci/", "shared/log/log.cpp"},
        {"../tavix/data/src/a.cpp", "/src/build-tavix/", "data/src/a.cpp"},
        {"../../../../src/tavix/tavix_app/b.cpp", "/var/tmp/pkg/build/", "tavix_app/b.cpp"},
        {"/usr/include/qcoro/task.h", "/src/tavix/build/ci/", "/usr/include/qcoro/task.h"},
        {"../../../usr/include/qcoro/task.h", "/src/tavix/build/ci/", "../../../usr/include/qcoro/task.h"},
        {"/src/tavix-other/shared/c.cpp", "/src/tavix/build/ci/", "/src/tavix-other/shared/c.cpp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SourceTreePath::of(c.file, tree, c.buildRoot), c.path) << c.file.toStdString();
    }
}

TEST(StackTrace, CurrentRecordsThisSourceFileRelativeToTheTree)
{
    const auto text = DiagnosticStackTrace::format(StackTrace::current());
    ASSERT_TRUE(text.has_value());
    // This file must be the first own frame, ahead of any from the code that takes the trace. The
    // line number is left out of the check, as edits above would change it.
    EXPECT_TRUE(text->startsWith(QStringLiteral("package:shared/tests/log_test.cpp:"))) << text->toStdString();
}

}  // namespace
}  // namespace tavix
