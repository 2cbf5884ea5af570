/*
 * Exercises log uploading from append to reply, with only the outer edges replaced by fakes.
 * Records appended through the repository land in a local store under a temporary directory, the
 * batch builder cuts them into batches, and ScriptedSender stands at the far end, noting what
 * arrives and answering from a script. The fixture passes one fake clock to the builder and the
 * repository, so timestamps and waits follow the same time, which the tests move by hand. Tests
 * append first, set the script, then send, and compare the result with what was posted and what is
 * still stored. The last test calls the builder directly to pin down its limits.
 */
#include "data/src/repositories/source/client_log_batch_builder.h"
#include "data/src/repositories/source/client_log_repository_impl.h"
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/src/repositories/source/remote/client_log_remote_data_source.h"
#include "data/src/repositories/source/remote/client_log_request_exception.h"
#include "data/testing/fake_secure_store.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::FakeSecureStore;
using tavix::testing::FakeTimerService;
using tavix::testing::Started;
using namespace std::chrono_literals;

namespace {

// Replies with scripted outcomes, 2xx when the script is empty. A status of 0 means no reply.
class ScriptedSender final : public ClientLogBatchSender {
public:
    struct Reply {
        // Left implicit so that a script can be written as {{200}, {503}}; an explicit constructor
        // would reject those braces. retryAfter is in seconds.
        Reply(int status = 200, std::optional<qint64> retryAfter = std::nullopt) : status(status), retryAfter(retryAfter) {}
        int status;
        std::optional<qint64> retryAfter;
    };

    // The batch is taken by value, so it lives in the coroutine frame and stays valid while the
    // gate holds the call.
    QCoro::Task<ClientLogResponseData> send(ClientLogBatchData batch) override
    {
        // Noted before the gate and before a throw, so posted also counts uploads that are still
        // held or end up refused.
        posted.push_back(batch);
        if (gate) {
            co_await *gate;
        }
        // Copied before the pop, which destroys the front element.
        Reply reply = script.empty() ? Reply{} : script.front();
        if (!script.empty()) {
            script.pop_front();
        }
        // A plain runtime_error carries no status, which exercises the path for errors other than
        // ClientLogRequestException.
        if (reply.status == -1) {
            throw std::runtime_error("not a request failure");
        }
        if (reply.status == 0) {
            throw ClientLogRequestException(std::nullopt, std::nullopt);
        }
        // Redirects count as refusals too: 302 lies outside 200 to 299 and throws with its status.
        if (reply.status < 200 || reply.status > 299) {
            throw ClientLogRequestException(reply.status, reply.retryAfter);
        }
        co_return ClientLogResponseData{};
    }

    // One reply is used up per send, from the front. Once it runs out, later sends succeed, so a
    // test scripts only the refusals it needs.
    std::deque<Reply> script;
    // While set, send suspends here until the test completes it; when empty, send does not wait.
    std::optional<Completion<>> gate;
    // Grows over a whole test and is not reset between sends, so expected sizes are running
    // totals.
    QList<ClientLogBatchData> posted;
};

const ClientLogAppInfo app{ClientLogPlatform::windows, 42, QStringLiteral("1.2.3"), QStringLiteral("Windows 11"),
                           std::nullopt, QStringLiteral("en-US"), ClientLogNetwork::wifi};

class ClientLogRepositoryTest : public ::testing::Test {
protected:
    // The body runs after the members below are initialised, so the directory, clock and fakes
    // exist by then. The repository is declared last and therefore destroyed first, before the
    // clock it was built with.
    ClientLogRepositoryTest()
    {
        local = std::make_shared<ClientLogLocalDataSource>(std::make_shared<ClientLogIdentityDataSource>(secure),
                                                           [d = dir.path()] { return d; });
        repository = std::make_unique<ClientLogRepositoryImpl>(local, std::make_shared<ClientLogBatchBuilder>(clock),
                                                               std::make_shared<ClientLogRemoteDataSource>(sender), clock);
    }

    // Returns void because ASSERT_TRUE needs that; a failed append ends this helper but not the
    // test that called it. The clock does not move in the loop, so the records of one call share a
    // timestamp.
    void appendRecords(int n, const QString& name = QStringLiteral("launch"))
    {
        for (int i = 0; i < n; ++i) {
            const ClientLogRecord record{clock.now(), QStringLiteral("s"), ClientLogLevel::info, ClientLogType::lifecycle,
                                         name, std::nullopt, std::nullopt};
            ASSERT_TRUE(await(repository->append(record, 5242880, true)));
        }
    }
    // Unwraps the result for the tests. A failure is reported as a test failure and becomes
    // disabled, a value that none of these tests expects. With the default of 10 entries, 15
    // records make two batches and 300 make thirty.
    ClientLogSendResult send(qint64 bytes = 262144, qint64 entries = 10)
    {
        const Either<ClientLogSendResult> result = await(repository->send(app, bytes, entries, ClientLogSendReason::periodic));
        EXPECT_TRUE(result.has_value());
        return result.value_or(ClientLogSendResult::disabled);
    }
    qint64 count() { return await(repository->count()).value(); }

    QTemporaryDir dir;
    FakeTimerService clock;
    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    std::shared_ptr<ScriptedSender> sender = std::make_shared<ScriptedSender>();
    std::shared_ptr<ClientLogLocalDataSource> local;
    std::unique_ptr<ClientLogRepositoryImpl> repository;
};

TEST_F(ClientLogRepositoryTest, EmptyBufferThenOneBatch)
{
    EXPECT_EQ(send(), ClientLogSendResult::empty);
    EXPECT_TRUE(sender->posted.isEmpty());
    // The outer value says the read succeeded; the inner nullopt says there was nothing to read.
    // An empty buffer is not an error.
    EXPECT_EQ(await(repository->readBuffer()).value(), std::nullopt);

    appendRecords(3);
    EXPECT_EQ(send(), ClientLogSendResult::sent);
    ASSERT_EQ(sender->posted.size(), 1);
    const ClientLogBatchData& batch = sender->posted.first();
    EXPECT_EQ(batch.logs.size(), 3);
    EXPECT_EQ(batch.deviceId, await(repository->readDeviceId()).value());
    EXPECT_EQ(batch.reason, ClientLogFlushReasonData::periodic);
    EXPECT_EQ(batch.app.platform, ClientLogPlatformData::windows);
    EXPECT_EQ(batch.app.network, ClientLogNetworkData::wifi);
    EXPECT_EQ(batch.sentAt, clock.now());
    EXPECT_EQ(count(), 0);
}

TEST_F(ClientLogRepositoryTest, LaterRefusalDecidesTheResult)
{
    // At 10 entries per batch this gives batches of 10 and 5. The first is accepted and the second
    // gets 503, so the call reports unavailable although part of the data went out, and 15 - 10 =
    // 5 entries remain.
    appendRecords(15);
    sender->script = {{200}, {503}};
    EXPECT_EQ(send(), ClientLogSendResult::unavailable);
    EXPECT_EQ(sender->posted.size(), 2);
    EXPECT_EQ(count(), 5);  // the refused batch stays pending with its entries
}

TEST_F(ClientLogRepositoryTest, ThirtyBatchesPerSend)
{
    // 300 entries fill exactly 30 batches, so the cap is reached with nothing left over and the
    // result is still sent.
    appendRecords(300);
    EXPECT_EQ(send(), ClientLogSendResult::sent);
    EXPECT_EQ(sender->posted.size(), 30);

    // 310 entries need 31 batches. The call stops after 30 more posts, 60 in total, and answers
    // deferred to show that 10 entries are waiting.
    appendRecords(310);
    EXPECT_EQ(send(), ClientLogSendResult::deferred);
    EXPECT_EQ(sender->posted.size(), 60);
    EXPECT_EQ(count(), 10);
}

TEST_F(ClientLogRepositoryTest, TooManyRequestsWaitsForRetryAfter)
{
    // Each pair is the header value and the wait expected from it. A positive value is used as it
    // is; zero, a missing header and a negative value fall back to 60 seconds.
    const std::pair<std::optional<qint64>, qint64> cases[] = {{120, 120}, {0, 60}, {std::nullopt, 60}, {-5, 60}};
    for (const auto& [header, seconds] : cases) {
        appendRecords(1);
        sender->script = {{429, header}};
        // Index of this round's first post, since posted keeps growing over the rounds.
        const int posted = sender->posted.size();
        EXPECT_EQ(send(), ClientLogSendResult::deferred);
        EXPECT_EQ(await(local->readRetryAfter()), clock.now().addSecs(seconds));

        // One second short of the deadline, for example 119 of 120, still counts as waiting.
        clock.advance(std::chrono::seconds(seconds - 1));
        EXPECT_EQ(send(), ClientLogSendResult::deferred);
        EXPECT_EQ(sender->posted.size(), posted + 1);  // no request while waiting
        // Reaching the deadline exactly is enough. The script is empty by now, so the retry
        // succeeds, and it carries the id of the refused batch.
        clock.advance(1s);
        EXPECT_EQ(send(), ClientLogSendResult::sent);
        EXPECT_EQ(sender->posted.last().id, sender->posted.at(posted).id);
    }
}

TEST_F(ClientLogRepositoryTest, TenthFailedAttemptDropsTheBatch)
{
    appendRecords(2);
    for (int attempt = 1; attempt <= 9; ++attempt) {
        // Odd attempts get 503 and even ones 401, so both kinds of refusal must feed the same
        // counter to reach ten.
        sender->script = {{attempt % 2 ? 503 : 401}};
        EXPECT_EQ(send(), ClientLogSendResult::unavailable) << attempt;
    }
    EXPECT_EQ(count(), 2);
    // On an earlier attempt a 429 would defer the batch. On the tenth the attempt limit wins, and
    // both entries are given up.
    sender->script = {{429, 30}};
    EXPECT_EQ(send(), ClientLogSendResult::unavailable);  // dropped, not deferred
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(await(local->readPendingBatch()), std::nullopt);
    EXPECT_EQ(send(), ClientLogSendResult::empty);
}

TEST_F(ClientLogRepositoryTest, StatusDecidesKeepOrDrop)
{
    struct Case {
        int status;
        bool kept;
        // Failed attempts that the send itself should have counted.
        qint64 retries;
    };
    // 400 and 404 drop the batch, while 401, 408, 500 and 302 keep it and count one attempt.
    // Status 0, no reply at all, keeps it without counting, so being offline does not use up the
    // ten attempts.
    const Case cases[] = {{404, false, 0}, {400, false, 0}, {401, true, 1}, {408, true, 1}, {500, true, 1}, {302, true, 1}, {0, true, 0}};
    for (const Case& c : cases) {
        // Without this, a batch kept by the previous round would be sent again in place of the new
        // record.
        await(repository->clear());
        appendRecords(1);
        sender->script = {{c.status}};
        EXPECT_EQ(send(), ClientLogSendResult::unavailable) << c.status;
        EXPECT_EQ(count(), c.kept ? 1 : 0) << c.status;
        if (c.kept) {
            const auto pending = await(local->readPendingBatch());
            ASSERT_TRUE(pending) << c.status;
            // recordFailedAttempt returns the new total, so it serves as a probe: after a 500 the
            // count was 1 and the call gives 2, after no reply it was 0 and the call gives 1.
            EXPECT_EQ(await(local->recordFailedAttempt(*pending)), c.retries + 1) << c.status;
        }
    }
}

TEST_F(ClientLogRepositoryTest, OtherPostErrorsKeepTheBatchUncounted)
{
    appendRecords(1);
    sender->script = {{-1}};
    EXPECT_EQ(send(), ClientLogSendResult::unavailable);
    const auto pending = await(local->readPendingBatch());
    ASSERT_TRUE(pending);
    // A result of 1 means that this probe is the first attempt recorded, so the failed post added
    // none.
    EXPECT_EQ(await(local->recordFailedAttempt(*pending)), 1);
}

TEST_F(ClientLogRepositoryTest, ResentBatchIsUnchanged)
{
    appendRecords(2);
    sender->script = {{503}};
    EXPECT_EQ(send(), ClientLogSendResult::unavailable);
    // Time moves on so that a batch rebuilt for the retry would carry a different sent_at and fail
    // the comparison below.
    clock.advance(5s);
    // These three would fit beside the first two under the limit of 10, yet they must travel in a
    // batch of their own.
    appendRecords(3);
    EXPECT_EQ(send(), ClientLogSendResult::sent);
    ASSERT_GE(sender->posted.size(), 2);
    EXPECT_EQ(sender->posted.at(1), sender->posted.at(0));  // same id, sent_at and entries
    EXPECT_EQ(sender->posted.at(1).logs.size(), 2);
    EXPECT_EQ(sender->posted.size(), 3);
    EXPECT_EQ(sender->posted.at(2).logs.size(), 3);
}

TEST_F(ClientLogRepositoryTest, EntryLimitSplitsBatches)
{
    appendRecords(20);
    EXPECT_EQ(send(16384, 10), ClientLogSendResult::sent);
    ASSERT_EQ(sender->posted.size(), 2);
    EXPECT_EQ(sender->posted.at(0).logs.size(), 10);
    // Sequence numbers start at 1 and run on across batches, so the second batch begins at 11.
    EXPECT_EQ(sender->posted.at(0).logs.first().seq, 1);
    EXPECT_EQ(sender->posted.at(1).logs.first().seq, 11);
}

TEST_F(ClientLogRepositoryTest, ConcurrentCallersShareOneUpload)
{
    appendRecords(2);
    // Holds the first upload open, so that the second call arrives while it is still running.
    sender->gate = Completion<>();
    Started<Either<ClientLogSendResult>> first(repository->send(app, 262144, 10, ClientLogSendReason::launch));
    // Limits of one byte and one entry and another reason show that a joining caller's arguments
    // are ignored: it receives the running upload's result, and the batch keeps the reason launch.
    Started<Either<ClientLogSendResult>> second(repository->send(app, 1, 1, ClientLogSendReason::foreground));
    EXPECT_FALSE(first.done());
    sender->gate->complete();
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(first.value().value(), ClientLogSendResult::sent);
    EXPECT_EQ(sender->posted.size(), 1);
    EXPECT_EQ(sender->posted.first().reason, ClientLogFlushReasonData::launch);
}

TEST_F(ClientLogRepositoryTest, InvalidLimitsAreUnavailable)
{
    appendRecords(1);
    // The builder answers a zero limit by throwing; through the repository the caller gets a plain
    // result and nothing is posted.
    EXPECT_EQ(send(0, 10), ClientLogSendResult::unavailable);
    EXPECT_EQ(send(1000, 0), ClientLogSendResult::unavailable);
    EXPECT_TRUE(sender->posted.isEmpty());
}

// An entry that cannot fit a batch even alone would block every later upload; it is dropped
// with a marker instead.
TEST_F(ClientLogRepositoryTest, OversizedEntryIsDroppedWithAMarker)
{
    // The name alone is 20000 characters, more than the 16384 bytes allowed for a whole batch.
    appendRecords(1, QString(20000, QLatin1Char('x')));
    appendRecords(2);
    EXPECT_EQ(send(16384, 10), ClientLogSendResult::sent);
    ASSERT_EQ(sender->posted.size(), 1);
    const QList<ClientLogEntryData> logs = sender->posted.first().logs;
    ASSERT_EQ(logs.size(), 3);
    // Entry 1 is gone, so the batch holds 2 and 3, followed by the marker, whose data says how
    // many entries were dropped.
    EXPECT_EQ(logs.at(0).seq, 2);
    EXPECT_EQ(logs.at(2).name, QStringLiteral("buffer_overflow"));
    EXPECT_EQ(logs.at(2).data, (QJsonObject{{QStringLiteral("dropped"), 1}}));
    EXPECT_EQ(count(), 0);
}

TEST_F(ClientLogRepositoryTest, ReadBufferConvertsEntries)
{
    const ClientLogRecord record{clock.now(), QStringLiteral("s"), ClientLogLevel::warn, ClientLogType::http,
                                 QStringLiteral("GET /x"), QStringLiteral("home"),
                                 QJsonObject{{QStringLiteral("status"), 500}}};
    ASSERT_TRUE(await(repository->append(record, 5242880, false)));
    // value() unwraps the success side and the star unwraps the optional buffer.
    const ClientLogBuffer buffer = *await(repository->readBuffer()).value();
    ASSERT_EQ(buffer.entries.size(), 1);
    // The time is the fake clock's starting moment as UTC text with milliseconds. The type becomes
    // text, while the level stays an enum.
    EXPECT_EQ(buffer.entries.first(), (ClientLogBufferEntry{1, QStringLiteral("2026-01-01T00:00:00.000Z"), QStringLiteral("s"),
                                                             ClientLogLevel::warn, QStringLiteral("http"), QStringLiteral("GET /x"),
                                                             QStringLiteral("home"), QJsonObject{{QStringLiteral("status"), 500}}}));
}

TEST_F(ClientLogRepositoryTest, StoreFailuresBecomeTheFailureSide)
{
    // Reading the count fails along with the secure store, and the cause stays reachable through
    // rootException. Sending turns the same trouble into unavailable on the success side, which
    // the send helper checks.
    secure->failReads = FakeSecureStore::Failure::error;
    const Either<qint64> counted = await(repository->count());
    ASSERT_FALSE(counted.has_value());
    ASSERT_TRUE(counted.error().rootException());
    EXPECT_TRUE(counted.error().rootException()->message.contains(QStringLiteral("keychain refused")));
    EXPECT_EQ(send(), ClientLogSendResult::unavailable);
}

TEST(ClientLogBatchBuilder, LimitsAndSizes)
{
    FakeTimerService clock;
    const ClientLogBatchBuilder builder(clock);
    const ClientLogAppData appData;
    QList<ClientLogEntryData> entries;
    // More than 5000 entries, so that below the builder's own cap decides and not the length of
    // the list.
    for (int i = 1; i <= 6000; ++i) {
        entries.push_back(ClientLogEntryData{i, QStringLiteral("t"), QStringLiteral("s"), ClientLogLevelData::info,
                                             QStringLiteral("state"), QStringLiteral("n"), std::nullopt, std::nullopt});
    }
    EXPECT_THROW(builder.build(appData, QStringLiteral("d"), entries, 0, 10, ClientLogFlushReasonData::launch),
                 std::invalid_argument);
    EXPECT_THROW(builder.build(appData, QStringLiteral("d"), entries, 100, 0, ClientLogFlushReasonData::launch),
                 std::invalid_argument);
    // No entries give no batch at all, not a batch with an empty list.
    EXPECT_EQ(builder.build(appData, QStringLiteral("d"), {}, 100, 10, ClientLogFlushReasonData::launch), std::nullopt);
    // Both limits are far out of reach here, so the result shows a fixed cap of 5000 entries even
    // when the caller allows 10000.
    EXPECT_EQ(builder.build(appData, QStringLiteral("d"), entries, 1 << 30, 10000, ClientLogFlushReasonData::launch)->logs.size(),
              5000);

    // The limit is exact: a batch of two entries measured to the byte.
    auto two = builder.build(appData, QStringLiteral("d"), entries.mid(0, 2), 1 << 20, 10, ClientLogFlushReasonData::launch);
    // Measures the whole JSON text, envelope included. The number is valid for the next builds
    // only as long as the fields generated for each batch keep the same length.
    const qint64 exact = two->toJsonText().size();
    EXPECT_EQ(builder.build(appData, QStringLiteral("d"), entries, exact, 10, ClientLogFlushReasonData::launch)->logs.size(), 2);
    // One byte less leaves room for the first entry only; the batch shrinks and the build does not
    // fail.
    EXPECT_EQ(builder.build(appData, QStringLiteral("d"), entries, exact - 1, 10, ClientLogFlushReasonData::launch)->logs.size(), 1);
    // 50 bytes cannot hold even one entry, which is reported by its own exception type so that a
    // caller can tell it from bad limits.
    EXPECT_THROW(builder.build(appData, QStringLiteral("d"), entries, 50, 10, ClientLogFlushReasonData::launch),
                 ClientLogEntryTooLarge);
}

}  // namespace
