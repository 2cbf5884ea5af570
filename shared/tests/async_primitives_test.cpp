/*
 * Exercises the coroutine building blocks and the timers under them by holding tasks at a known
 * point and releasing them by hand. A test wraps a task in Started, which lets it look at the task
 * while it is suspended, then settles a Completion or advances virtual time and checks the value
 * or the error. Because the wake-ups come from the test itself, most cases need no real waiting;
 * the Qt timer cases do use the real loop. Whatever a suspended task refers to, such as a
 * Completion or a Gate, has to outlive it. The last tests turn to the test helpers and check how
 * they report misuse.
 */
#include "shared/async/completion.h"
#include "shared/async/generation.h"
#include "shared/async/serial_queue.h"
#include "shared/async/shared_op.h"
#include "shared/async/spawn.h"
#include "shared/async/when_all.h"
#include "shared/async/with_timeout.h"
#include "shared/errors/wait_ended.h"
#include "shared/log/log.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace tavix {
namespace {

using testing::FakeTimerService;
using testing::awaitReply;
using testing::Started;

// A job that finishes when the test says so.
struct Gate {
    // Jobs made from one gate all await this completion, so a gate stands for one outcome; a test
    // that needs two separate runs uses two gates.
    Completion<int> result;
    int starts = 0;

    std::function<QCoro::Task<int>()> job()
    {
        // The lambda is itself a coroutine, so its captured pointer lives in the function object
        // and not in the coroutine frame. It is read only before the suspension; code added after
        // the co_await that used a member would need the function object to be still alive.
        return [this]() -> QCoro::Task<int> {
            ++starts;
            co_return co_await result;
        };
    }
};

// Errors that reach the shared log's reporter hook, for the length of a test.
class LoggedErrors {
public:
    LoggedErrors()
    {
        // Clears whatever an earlier test left in the shared log before the hook goes in.
        Log::resetForTesting();
        Log::onError([this](const QString&, const std::optional<StackTrace>&, const std::optional<QString>& reason, bool) {
            // An error without a reason is stored as an empty string, so the size of the list
            // still equals the number of errors reported.
            reasons << reason.value_or(QString());
        });
    }
    // The hook holds a pointer to this object, so it has to be gone before the object is.
    ~LoggedErrors() { Log::resetForTesting(); }

    QStringList reasons;
};

TEST(Completion, ResumesEveryWaiterWithTheValueAndIgnoresLaterSettles)
{
    Completion<int> completion;
    Started<int> first(awaitReply(completion));
    Started<int> second(awaitReply(completion));
    EXPECT_FALSE(first.done());

    // The first settle wins and returns true. The later value and the later error both return
    // false, and the two waiters still read 7.
    EXPECT_TRUE(completion.complete(7));
    EXPECT_FALSE(completion.complete(8));
    EXPECT_FALSE(completion.fail(std::make_exception_ptr(std::runtime_error("late"))));

    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(first.value(), 7);
    EXPECT_EQ(second.value(), 7);
}

TEST(SharedOp, JoiningCallersShareOneRunAndItsValue)
{
    SharedOp<int> op;
    Gate gate;
    Started<int> a(op.run(gate.job()));
    // The second caller hands over a job as well, but it is dropped unstarted because a run is in
    // progress; that is why starts stays at 1.
    Started<int> b(op.run(gate.job()));
    EXPECT_TRUE(op.isRunning());
    EXPECT_EQ(gate.starts, 1);

    gate.result.complete(42);
    ASSERT_TRUE(a.done() && b.done());
    EXPECT_EQ(a.value(), 42);
    EXPECT_EQ(b.value(), 42);
    EXPECT_FALSE(op.isRunning());
}

TEST(SharedOp, RunThatFinishesWithoutSuspendingGivesItsValue)
{
    SharedOp<int> op;
    // This job has no suspension point, so it ends inside run(). An operation that marked itself
    // as running only after starting the job would stay busy for ever here.
    Started<int> a(op.run([]() -> QCoro::Task<int> { co_return 5; }));
    ASSERT_TRUE(a.done());
    EXPECT_EQ(a.value(), 5);
    EXPECT_FALSE(op.isRunning());
}

TEST(AsyncTestSupport, AwaitRethrowsTheTasksFailure)
{
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the call itself instead of being stored in the task for await
    // to rethrow.
    auto failing = []() -> QCoro::Task<int> {
        throw std::runtime_error("refused");
        co_return 0;
    };
    EXPECT_THROW(tavix::testing::await(failing()), std::runtime_error);
}

TEST(SharedOp, JoiningCallersShareOneError)
{
    SharedOp<int> op;
    Gate gate;
    Started<int> a(op.run(gate.job()));
    Started<int> b(op.run(gate.job()));
    gate.result.fail(std::make_exception_ptr(std::runtime_error("refused")));
    EXPECT_THROW(a.rethrow(), std::runtime_error);
    EXPECT_THROW(b.rethrow(), std::runtime_error);
    EXPECT_EQ(gate.starts, 1);
}

TEST(SharedOp, StartsANewRunAfterTheLastOneFinished)
{
    SharedOp<int> op;
    Gate first;
    Started<int> a(op.run(first.job()));
    first.result.complete(1);

    // A fresh gate is needed because the first one is already settled with 1; the start count of
    // the second shows that the finished run was not handed out again.
    Gate second;
    Started<int> b(op.run(second.job()));
    EXPECT_EQ(second.starts, 1);
    second.result.complete(2);
    EXPECT_EQ(b.value(), 2);
}

TEST(SharedOp, ResetLetsTheNextCallerStartAfreshWhileOldWaitersKeepTheOldRun)
{
    SharedOp<int> op;
    Gate old;
    Started<int> a(op.run(old.job()));
    // The reset detaches the first run without ending it, so two runs are now in flight. The old
    // one finishes first and its 1 goes to a alone. If its end cleared the operation regardless of
    // which run is current, a further caller would start another job beside the fresh one.
    op.reset();
    Gate fresh;
    Started<int> b(op.run(fresh.job()));
    EXPECT_EQ(fresh.starts, 1);

    old.result.complete(1);  // must not clear the fresh run
    EXPECT_TRUE(op.isRunning());
    fresh.result.complete(2);
    EXPECT_EQ(a.value(), 1);
    EXPECT_EQ(b.value(), 2);
}

TEST(SharedOp, KeepFirstRunHandsTheSameOutcomeToLaterCallers)
{
    // In this mode the outcome outlives the run, and that includes a failure: the second caller
    // gets the stored error and its job is never started, so there is no retry.
    SharedOp<int> op(SharedOp<int>::Keep::firstRun);
    Gate gate;
    Started<int> a(op.run(gate.job()));
    gate.result.fail(std::make_exception_ptr(std::runtime_error("broken")));
    Gate later;
    Started<int> b(op.run(later.job()));
    EXPECT_EQ(later.starts, 0);
    EXPECT_THROW(b.rethrow(), std::runtime_error);
}

TEST(SharedOp, JoinWithTimeoutGivesUpWhileTheRunGoesOn)
{
    FakeTimerService timers;
    SharedOp<int> op;
    Gate gate;
    // The time limit belongs to this caller's wait and not to the run. At 100 ms the caller gets
    // an empty optional, while the other caller, who joined the same run without a limit, still
    // receives 5.
    Started<std::optional<int>> impatient(op.runWithTimeout(gate.job(), timers, 100ms));
    Started<int> patient(op.run(gate.job()));
    timers.advance(100ms);
    ASSERT_TRUE(impatient.done());
    EXPECT_FALSE(impatient.value().has_value());
    EXPECT_TRUE(op.isRunning());
    gate.result.complete(5);
    EXPECT_EQ(patient.value(), 5);
}

// Jobs of either kind, void or with a value, that log their start and end, wait for the test
// and then fail at will; a job can also fail before it has a task.
template <typename T>
struct Jobs {
    QStringList log;
    // Settles once and stays settled: jobs started before the release wait for it, jobs started
    // after it run to their end without suspending. Several tests rely on that to see a late job
    // finish at once.
    Completion<> release;
    // Counts jobs whose body was entered; one that fails at the start throws before that and isn't
    // counted.
    int starts = 0;

    enum class Fails { no, atEnd, atStart };

    std::function<QCoro::Task<T>()> job(QString name, Fails fails = Fails::no)
    {
        // With no co_await or co_return of its own, this lambda is a plain function. The atStart
        // error therefore leaves the call directly, before any task exists, while an atEnd error
        // is stored in the task that run() returned.
        return [this, name, fails]() -> QCoro::Task<T> {
            if (fails == Fails::atStart) {
                throw std::runtime_error("could not start");
            }
            return run(name, fails == Fails::atEnd);
        };
    }

private:
    // The name and flag are taken by value, so they are copied into the coroutine frame and
    // outlast the function object that started the job.
    QCoro::Task<T> run(QString name, bool fail)
    {
        ++starts;
        log << name + QStringLiteral(" start");
        co_await release;
        log << name + QStringLiteral(" end");
        if (fail) {
            throw std::runtime_error("job failed");
        }
        if constexpr (!std::is_void_v<T>) {
            // The value is the log length when the job ends. For void this branch is compiled out,
            // and the co_await above still makes the function a coroutine.
            co_return static_cast<int>(log.size());
        }
    }
};

// An empty fixture that carries the type parameter, so each typed test runs once with void jobs
// and once with int jobs.
template <typename T>
class EitherKind : public ::testing::Test {};
using JobKinds = ::testing::Types<void, int>;
TYPED_TEST_SUITE(EitherKind, JobKinds);

TYPED_TEST(EitherKind, SerialQueueRunsJobsInOrderAndAFailedJobReleasesTheQueue)
{
    using Fails = typename Jobs<TypeParam>::Fails;
    for (const Fails fails : {Fails::atEnd, Fails::atStart}) {
        SerialQueue queue;
        Jobs<TypeParam> jobs;
        Started<TypeParam> a(queue.enqueue(jobs.job(QStringLiteral("a"), fails)));
        Started<TypeParam> b(queue.enqueue(jobs.job(QStringLiteral("b"))));
        Started<TypeParam> c(queue.enqueue(jobs.job(QStringLiteral("c"))));
        // A job that fails at its end is still waiting for the release, so a, b and c all count.
        // One that fails at its start has already given up its place: b is running and c is
        // waiting, which makes 2.
        EXPECT_EQ(queue.pending(), fails == Fails::atStart ? 2 : 3);

        // One release is enough for the whole chain. When the running job ends the next one
        // starts, finds the release already settled and passes straight through, so all the jobs
        // have ended when this call returns.
        jobs.release.complete();
        EXPECT_THROW(a.rethrow(), std::runtime_error);
        ASSERT_TRUE(b.done() && c.done());
        EXPECT_FALSE(b.failed() || c.failed());
        const QStringList others{QStringLiteral("b start"), QStringLiteral("b end"), QStringLiteral("c start"),
                                 QStringLiteral("c end")};
        const QStringList failedJob = fails == Fails::atStart ? QStringList() : QStringList{QStringLiteral("a start"), QStringLiteral("a end")};
        EXPECT_EQ(jobs.log, failedJob + others);
        EXPECT_EQ(queue.pending(), 0);

        Started<TypeParam> later(queue.enqueue(jobs.job(QStringLiteral("d"))));
        EXPECT_TRUE(later.done()) << "the queue is free again";
    }
}

// The running job ends as it would; the jobs behind it belong to the queue's owner, gone with it.
TYPED_TEST(EitherKind, SerialQueueJobsNotStartedWhenTheQueueGoesNeverStart)
{
    // Held by pointer so that the queue can be destroyed while its first job is still suspended.
    auto queue = std::make_unique<SerialQueue>();
    Jobs<TypeParam> jobs;
    Started<TypeParam> running(queue->enqueue(jobs.job(QStringLiteral("a"))));
    Started<TypeParam> waiting(queue->enqueue(jobs.job(QStringLiteral("b"))));
    Started<TypeParam> last(queue->enqueue(jobs.job(QStringLiteral("c"))));
    queue.reset();
    EXPECT_FALSE(running.done());
    // The first job doesn't need the queue to finish. The two behind it end with WaitEnded, and
    // the log, which holds only the lines of a, proves that neither body was entered.
    jobs.release.complete();
    EXPECT_TRUE(running.done() && !running.failed());
    EXPECT_THROW(waiting.rethrow(), WaitEnded);
    EXPECT_THROW(last.rethrow(), WaitEnded);
    EXPECT_EQ(jobs.log, (QStringList{QStringLiteral("a start"), QStringLiteral("a end")}));
}

TYPED_TEST(EitherKind, SharedOpJoinersShareTheFailureAndTheNextCallStartsAfresh)
{
    using Fails = typename Jobs<TypeParam>::Fails;
    SharedOp<TypeParam> op;
    Jobs<TypeParam> jobs;
    Started<TypeParam> first(op.run(jobs.job(QStringLiteral("a"), Fails::atEnd)));
    // This job would succeed if it ran. It doesn't, so the joiner gets the failure of the first
    // job, and starts stays at 1.
    Started<TypeParam> joiner(op.run(jobs.job(QStringLiteral("b"))));
    EXPECT_EQ(jobs.starts, 1);
    jobs.release.complete();
    EXPECT_THROW(first.rethrow(), std::runtime_error);
    EXPECT_THROW(joiner.rethrow(), std::runtime_error);
    EXPECT_FALSE(op.isRunning());

    // The release is already settled, so this run ends inside the call, and starts goes from 1 to
    // 2.
    Started<TypeParam> next(op.run(jobs.job(QStringLiteral("c"))));
    EXPECT_TRUE(next.done() && !next.failed());
    EXPECT_EQ(jobs.starts, 2);

    Started<TypeParam> refused(op.run(jobs.job(QStringLiteral("d"), Fails::atStart)));
    EXPECT_THROW(refused.rethrow(), std::runtime_error);
    EXPECT_FALSE(op.isRunning()) << "a run that could not start is forgotten too";
}

TEST(Generation, DropsTokensTakenBeforeTheLatestNextOrInvalidate)
{
    Generation generation;
    const auto first = generation.next();
    EXPECT_TRUE(generation.isCurrent(first));
    // Taking a new token outdates the one before it, while invalidate() outdates the latest
    // without handing out another. A task can compare its token after a wait to see whether its
    // result is still wanted.
    const auto second = generation.next();
    EXPECT_FALSE(generation.isCurrent(first));
    EXPECT_TRUE(generation.isCurrent(second));
    generation.invalidate();
    EXPECT_FALSE(generation.isCurrent(second));
}

TEST(Spawn, LogsAnEscapedExceptionAtErrorLevel)
{
    LoggedErrors errors;
    // Nobody awaits a spawned task, so the log is the one place where its error can show. The task
    // has already failed when spawn() receives it, and the error is there as soon as the call
    // returns.
    spawn([]() -> QCoro::Task<> {
        throw std::runtime_error("boom");
        co_return;
    }(),
          QStringLiteral("Worker"));
    ASSERT_EQ(errors.reasons.size(), 1);
    EXPECT_TRUE(errors.reasons.first().startsWith(QStringLiteral("[Worker] ")));
    EXPECT_TRUE(errors.reasons.first().contains(QStringLiteral("boom")));
}

TEST(WithTimeout, TimesOutOnTheFakeClockAndAbandonsTheTask)
{
    FakeTimerService timers;
    Completion<int> slow;
    Started<std::optional<int>> result(withTimeout(timers, 500ms, awaitReply(slow)));
    // The two steps pin the limit exactly: still pending at 499 ms, given up at 500 ms.
    timers.advance(499ms);
    EXPECT_FALSE(result.done());
    timers.advance(1ms);
    ASSERT_TRUE(result.done());
    EXPECT_FALSE(result.value().has_value());
    slow.complete(1);  // the abandoned task finishing later changes nothing
    EXPECT_FALSE(result.value().has_value());
}

TEST(WithTimeout, GivesTheValueOrErrorThatComesFirstAndCancelsTheTimer)
{
    FakeTimerService timers;
    Completion<int> fast;
    Started<std::optional<int>> result(withTimeout(timers, 500ms, awaitReply(fast)));
    fast.complete(3);
    ASSERT_TRUE(result.done());
    EXPECT_EQ(result.value(), std::optional<int>(3));
    // The timer that lost the race must be cancelled, or it would stay queued until its 500 ms had
    // passed.
    EXPECT_EQ(timers.activeTimers(), 0);

    Completion<int> failing;
    Started<std::optional<int>> failed(withTimeout(timers, 500ms, awaitReply(failing)));
    failing.fail(std::make_exception_ptr(std::runtime_error("down")));
    // An error comes through as itself and isn't turned into the empty optional, which stands for
    // a timeout.
    EXPECT_THROW(failed.rethrow(), std::runtime_error);
}

TEST(WhenAll, RunsTogetherAndKeepsInputOrder)
{
    Completion<int> a;
    Completion<int> b;
    std::vector<QCoro::Task<int>> tasks;
    tasks.push_back(awaitReply(a));
    tasks.push_back(awaitReply(b));
    Started<std::vector<int>> all(whenAll(std::move(tasks)));
    // The second task finishes first, yet the result is {1, 2}: values are placed by input
    // position and not by time of arrival.
    b.complete(2);
    EXPECT_FALSE(all.done());
    a.complete(1);
    ASSERT_TRUE(all.done());
    EXPECT_EQ(all.value(), (std::vector<int>{1, 2}));
}

TEST(WhenAll, RethrowsTheFirstFailureAfterAllFinished)
{
    Completion<int> a;
    Completion<int> b;
    std::vector<QCoro::Task<int>> tasks;
    tasks.push_back(awaitReply(a));
    tasks.push_back(awaitReply(b));
    Started<std::vector<int>> all(whenAll(std::move(tasks)));
    a.fail(std::make_exception_ptr(std::runtime_error("a failed")));
    // The failure is held back until b has finished too, so the caller doesn't go on while one of
    // its tasks is still running.
    EXPECT_FALSE(all.done());
    b.complete(2);
    EXPECT_THROW(all.rethrow(), std::runtime_error);
}

TEST(FakeTimerService, FiresDueTimersInOrderOfDueTimeThenOfScheduling)
{
    FakeTimerService timers;
    std::vector<QString> fired;
    auto t1 = timers.singleShot(30ms, [&] { fired.push_back(QStringLiteral("30")); });
    auto t2 = timers.singleShot(10ms, [&] { fired.push_back(QStringLiteral("10a")); });
    auto t3 = timers.singleShot(10ms, [&] { fired.push_back(QStringLiteral("10b")); });
    auto cancelled = timers.singleShot(20ms, [&] { fired.push_back(QStringLiteral("20")); });
    // The due times in order of scheduling are 30, 10, 10 and 20. With the 20 removed, 10a comes
    // before 10b because it was scheduled first, and 30 comes last although it was scheduled
    // before both.
    cancelled.cancel();
    timers.advance(30ms);
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("10a"), QStringLiteral("10b"), QStringLiteral("30")}));
    EXPECT_EQ(timers.monotonicMs(), 30);
}

TEST(FakeTimerService, PeriodicTimersRepeatAndSleepResumesAtItsTime)
{
    FakeTimerService timers;
    int ticks = 0;
    auto periodic = timers.periodic(100ms, [&] { ++ticks; });
    Started<> sleeper(timers.sleep(250ms));
    // Ticks fall at 100 and 200, so 249 ms gives two and leaves the sleeper 1 ms short. The next
    // 51 ms reach 300: the sleep ends at 250 and the third tick fires at 300.
    timers.advance(249ms);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(sleeper.done());
    timers.advance(51ms);
    EXPECT_TRUE(sleeper.done());
    EXPECT_EQ(ticks, 3);
    periodic.cancel();
    timers.advance(1000ms);
    EXPECT_EQ(ticks, 3);
}

TEST(FakeTimerService, WallClockFollowsVirtualTime)
{
    FakeTimerService timers;
    const QDateTime start = timers.now();
    timers.advance(1500ms);
    EXPECT_EQ(start.msecsTo(timers.now()), 1500);
    // The wall clock may jump backwards, here to a day before the start, without touching the
    // monotonic count that timers are scheduled by.
    timers.setWallClock(start.addDays(-1));
    EXPECT_EQ(timers.now(), start.addDays(-1));
    EXPECT_EQ(timers.monotonicMs(), 1500);
}

// Awaits the wait with `held` kept in its frame: the frame is freed once `held` is the test's alone.
QCoro::Task<> waitHolding([[maybe_unused]] std::shared_ptr<int> held, QCoro::Task<> wait)
{
    co_await std::move(wait);
}

QCoro::Task<> timedOut(TimerService& timers, QCoro::Task<> task)
{
    // Drops the result of withTimeout, so that a timed wait has the same plain task type as a
    // sleep and both fit in one table.
    co_await withTimeout(timers, 1h, std::move(task));
}

// A sleep or a timed wait still pending when the timers end would keep its coroutines
// suspended for ever: it fails with WaitEnded and the waiting frames are freed, whether the
// session ends the waits first or the service is destroyed with them.
TEST(TimerServiceEnd, PendingWaitsFailWithWaitEndedAndFreeTheirFrames)
{
    // The timed waits leave their inner tasks suspended on this one after they fail, so it is
    // declared outside the loop and settled after the last pass.
    Completion<> never;
    const struct {
        const char* name;
        std::function<QCoro::Task<>(TimerService&)> wait;
    } waits[] = {
        {"sleep", [](TimerService& timers) { return timers.sleep(1h); }},
        {"timed wait", [&never](TimerService& timers) { return timedOut(timers, awaitReply(never)); }},
    };
    for (const auto& wait : waits) {
        for (const bool destroy : {false, true}) {
            SCOPED_TRACE(std::string(wait.name) + (destroy ? ", service destroyed" : ", waits ended"));
            auto timers = std::make_unique<FakeTimerService>();
            auto held = std::make_shared<int>(0);
            Started<> waiting(waitHolding(held, wait.wait(*timers)));
            // One minute of a one-hour wait: time has moved, yet the wait is still pending when
            // the service ends it.
            timers->advance(1min);
            ASSERT_FALSE(waiting.done());
            if (destroy) {
                timers.reset();
            } else {
                timers->endWaits();
            }
            ASSERT_TRUE(waiting.failed());
            EXPECT_THROW(waiting.rethrow(), WaitEnded);
            // A frame that was still suspended would keep its copy of the pointer, and the count
            // would be 2.
            EXPECT_EQ(held.use_count(), 1);
        }
    }
    never.complete();  // the abandoned tasks end
}

TEST(TimerServiceEnd, AWaitBegunAfterTheEndFailsAtOnceAndTheTimersGoOn)
{
    FakeTimerService timers;
    // Ending the waits is lasting. A later sleep fails at once, and so does a timed wait whose
    // task already has its value 4. Plain callback timers are not waits and go on firing.
    timers.endWaits();
    Started<> late(timers.sleep(1s));
    EXPECT_THROW(late.rethrow(), WaitEnded);
    Started<std::optional<int>> timed(withTimeout(timers, 1s, []() -> QCoro::Task<int> { co_return 4; }()));
    EXPECT_THROW(timed.rethrow(), WaitEnded);
    EXPECT_EQ(timers.activeTimers(), 0);
    int fired = 0;
    TimerHandle plain = timers.singleShot(1s, [&]() { ++fired; });
    timers.advance(1s);
    EXPECT_EQ(fired, 1);
}

TEST(TimerServiceEnd, QtTimersStillArmedAreFreedWithTheService)
{
    auto timers = std::make_unique<QtTimerService>();
    auto held = std::make_shared<int>(0);
    // Both callbacks and the sleeping frame hold a copy of the pointer, so the count returns to 1
    // only when all of them are freed. The one-shot has been released from its handle, while the
    // periodic handle outlives the service and must report that it is inactive.
    timers->singleShot(1h, [held]() {}).release();
    TimerHandle periodic = timers->periodic(1h, [held]() {});
    Started<> sleeping(waitHolding(held, timers->sleep(1h)));
    timers.reset();
    EXPECT_THROW(sleeping.rethrow(), WaitEnded);
    EXPECT_FALSE(periodic.isActive());
    EXPECT_EQ(held.use_count(), 1);
}

TEST(Spawn, WorkEndedWithItsTimersIsNotReported)
{
    LoggedErrors errors;
    FakeTimerService timers;
    spawn(timers.sleep(1s), QStringLiteral("Worker"));
    // The spawned sleep now fails with WaitEnded. That is the ordinary end of work whose timers
    // are gone, so unlike other escaped exceptions it isn't logged.
    timers.endWaits();
    EXPECT_TRUE(errors.reasons.isEmpty());
}

TEST(QtTimerService, SleepCompletesOnTheRealLoop)
{
    QtTimerService timers;
    testing::await(timers.sleep(1ms));
    SUCCEED();
}

TEST(QtTimerService, ACallbackThatThrowsIsLoggedAndTheLoopGoesOn)
{
    LoggedErrors errors;
    QtTimerService timers;
    timers.singleShot(0ms, []() { throw std::runtime_error("single tick failed"); }).release();
    Completion<> twice;
    int ticks = 0;
    TimerHandle periodic = timers.periodic(0ms, [&]() {
        if (++ticks == 2) {
            twice.complete();
        }
        throw std::runtime_error("periodic tick failed");
    });
    testing::await(awaitReply(twice));
    periodic.cancel();

    // One error from the one-shot and one from each of the two periodic ticks. The periodic timer
    // has to survive its first throw to reach the second tick, which releases the await.
    ASSERT_EQ(errors.reasons.size(), 3);
    EXPECT_TRUE(errors.reasons[0].contains(QStringLiteral("single tick failed")));
    EXPECT_TRUE(errors.reasons[0].startsWith(QStringLiteral("[TimerService] ")));
    EXPECT_TRUE(errors.reasons[2].contains(QStringLiteral("periodic tick failed")));
}

TEST(QtTimerService, WaitsBeyondAQtIntervalAreArmedInSteps)
{
    // 30 days are 2,592,000,000 ms, more than the 2,147,483,647 that a 32-bit int can hold, so
    // such a wait has to be split.
    const auto days30 = std::chrono::milliseconds(std::chrono::hours(24 * 30));
    const struct {
        std::chrono::nanoseconds remaining;
        std::chrono::milliseconds step;
    } cases[] = {
        {-5ms, 0ms},
        {0ms, 0ms},
        {1500us, 2ms},  // rounded up: never early
        {QtTimerService::maxStep, QtTimerService::maxStep},
        {QtTimerService::maxStep + 1ms, QtTimerService::maxStep},
        {days30, QtTimerService::maxStep},
    };
    for (const auto& c : cases) {
        // A step never exceeds maxStep, and a wait 1 ms longer leaves that 1 ms for a further
        // step. Time already overdue gives a zero step instead of a negative one.
        EXPECT_EQ(QtTimerService::nextStep(c.remaining), c.step) << c.remaining.count();
    }

    // In one int interval a 30-day wait is negative (Qt never fires it) and 2^32 ms wraps to 0
    // (Qt fires it at once, before the zero sleep armed after it).
    QtTimerService timers;
    int fired = 0;
    std::vector<TimerHandle> handles;
    for (const auto delay : {days30, std::chrono::milliseconds(1LL << 32)}) {
        handles.push_back(timers.singleShot(delay, [&]() { ++fired; }));
        handles.push_back(timers.periodic(delay, [&]() { ++fired; }));
    }
    for (const auto& handle : handles) {
        EXPECT_TRUE(handle.isActive());
    }
    testing::await(timers.sleep(0ms));
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

TEST(AsyncTestSupport, AwaitFailsTheOneTestWhenTheTaskNeverEnds)
{
    Completion<int> never;
    // The helper both records a test failure and throws. The inner EXPECT_THROW takes the
    // exception, so it doesn't end the test body, and the outer macro takes the recorded failure
    // and checks its text.
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(testing::await(awaitReply(never), 0ms), testing::TaskCheckFailed),
                            "did not finish within 0 ms");
    never.complete(1);  // the late end finds nothing freed
}

TEST(AsyncTestSupport, ChecksOnATaskWithoutAFailureOrValueFailTheTestInsteadOfCrashing)
{
    auto succeeding = []() -> QCoro::Task<int> { co_return 1; };
    Started<int> succeeded(succeeding());
    std::exception_ptr failure;
    // Asking a successful task for its failure returns a pointer to a TaskCheckFailed and not a
    // null one, since rethrowing a null exception_ptr is undefined behaviour.
    EXPECT_NONFATAL_FAILURE(failure = succeeded.failure(), "the task succeeded, a failure was expected");
    EXPECT_THROW(std::rethrow_exception(failure), testing::TaskCheckFailed);

    Completion<int> gate;
    Started<int> running(awaitReply(gate));
    EXPECT_NONFATAL_FAILURE(failure = running.failure(), "the task has not finished");
    EXPECT_THROW(std::rethrow_exception(failure), testing::TaskCheckFailed);
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(running.value(), testing::TaskCheckFailed), "has not finished");

    // Once the task has really failed, value() still reports a failed check, but failure() hands
    // back the original error.
    gate.fail(std::make_exception_ptr(std::runtime_error("refused")));
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(running.value(), testing::TaskCheckFailed), "the task failed");
    EXPECT_THROW(std::rethrow_exception(running.failure()), std::runtime_error);
}

TEST(AwaitInTests, RethrowsTheTasksErrorInsteadOfHanging)
{
    auto failing = []() -> QCoro::Task<int> {
        throw std::runtime_error("failed");
        co_return 0;
    };
    // The task has already failed before await sees it, so no later wake-up will come; await has
    // to notice the finished state instead of waiting for a signal.
    EXPECT_THROW(testing::await(failing()), std::runtime_error);
}

}  // namespace
}  // namespace tavix
