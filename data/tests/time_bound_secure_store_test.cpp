/*
 * Puts a time limit around another secure store and checks what callers see when that store is
 * silent, prompt or known to be away, first alone and then beneath SystemSecureStore and
 * AppPreferences. Each test moves the wrapped store into the bound, keeping a raw pointer
 * beforehand if it has to inspect or release the store later. Time comes from a fake timer service
 * that a test advances by hand, so the limit is reached without real waiting.
 */
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/src/repositories/source/preference/system_secure_store.h"
#include "data/src/repositories/source/preference/time_bound_secure_store.h"
#include "data/src/repositories/source/preference/user_file_secure_store.h"
#include "data/testing/fake_secure_store.h"
#include "data/testing/temp_preferences.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::FakeSecureStore;
using tavix::testing::FakeTimerService;
using tavix::testing::Started;

namespace {

// A keychain reached over a display without a session bus behind it: no call answers until the
// test lets the abandoned calls end (so that nothing they hold is left behind).
class SilentSecureStore final : public SecureStore {
public:
    // Resumes whatever is still suspended in this store. Tests call it last, while the bound that
    // owns this object is still alive.
    void answerAtLast() { m_never.complete(); }

    QCoro::Task<std::optional<QString>> read(QString) override
    {
        co_await m_never;
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override { co_await m_never; }
    QCoro::Task<> remove(QString) override { co_await m_never; }

private:
    // One completion serves all three operations, so a single complete() releases them together.
    Completion<> m_never;
};

class TimeBoundSecureStoreTest : public ::testing::Test {
protected:
    // Shared with the store under test, so advancing it here is what brings that store's limit
    // about.
    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
};

TEST_F(TimeBoundSecureStoreTest, ACallWithoutAnswerFailsAtTheLimitAndLaterOnesAtOnce)
{
    using Call = std::function<QCoro::Task<>(SecureStore&)>;
    // Each entry returns Task<>, dropping the value of read, so that one loop can drive all three
    // operations.
    const std::pair<const char*, Call> calls[] = {
        {"read", [](SecureStore& s) -> QCoro::Task<> { co_await s.read(QStringLiteral("k")); }},
        {"write", [](SecureStore& s) -> QCoro::Task<> { co_await s.write(QStringLiteral("k"), QStringLiteral("v")); }},
        {"remove", [](SecureStore& s) -> QCoro::Task<> { co_await s.remove(QStringLiteral("k")); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // A new store for each operation: one that has already timed out fails at once and would
        // hide the first wait.
        auto silent = std::make_unique<SilentSecureStore>();
        SilentSecureStore* keychain = silent.get();
        TimeBoundSecureStore store(std::move(silent), timers);
        Started<> first(call(store));
        // One millisecond short of the limit the call is still pending, and the next millisecond
        // ends it, which pins the limit from both sides.
        timers->advance(TimeBoundSecureStore::defaultLimit - 1ms);
        EXPECT_FALSE(first.done());
        timers->advance(1ms);
        ASSERT_TRUE(first.done());
        EXPECT_THROW(first.rethrow(), SecureStoreError);

        // The clock is not moved after this call starts, so being done means it failed without a
        // wait of its own.
        Started<> later(call(store));
        ASSERT_TRUE(later.done()) << "a keychain that went silent is not waited for again";
        EXPECT_THROW(later.rethrow(), SecureStoreError);
        keychain->answerAtLast();
    }
}

TEST_F(TimeBoundSecureStoreTest, AnswersInTimePassThrough)
{
    // The clock is never advanced in this test, so a finished read owes nothing to the limit.
    auto keychain = std::make_unique<FakeSecureStore>();
    keychain->items.insert(QStringLiteral("k"), QStringLiteral("v"));
    TimeBoundSecureStore store(std::move(keychain), timers);
    Started<std::optional<QString>> read(store.read(QStringLiteral("k")));
    ASSERT_TRUE(read.done());
    EXPECT_EQ(read.value(), QStringLiteral("v"));
}

// A keychain known to be away before any call (no session bus) sends every item to the file
// through the time bound, and is never called.
TEST_F(TimeBoundSecureStoreTest, AKeychainKnownAwayIsNotCalled)
{
    QTemporaryDir dir;
    auto away = std::make_unique<FakeSecureStore>();
    away->knownAway = true;
    FakeSecureStore* keychain = away.get();
    SystemSecureStore store(std::make_unique<TimeBoundSecureStore>(std::move(away), timers),
                            std::make_unique<UserFileSecureStore>(QDir(dir.path()).filePath(QStringLiteral("secure_items.json"))));
    tavix::testing::await(store.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_TRUE(store.usesFile());
    EXPECT_EQ(tavix::testing::await(store.read(QStringLiteral("k"))), QStringLiteral("v"));
    tavix::testing::await(store.remove(QStringLiteral("k")));
    // A removed item reads as nullopt, not as an error.
    EXPECT_EQ(tavix::testing::await(store.read(QStringLiteral("k"))), std::nullopt);
    EXPECT_EQ(keychain->readCount + keychain->writeCount, 0);
    EXPECT_TRUE(keychain->items.isEmpty());
}

// The token read behind the configuration load and the launch record ends as with a refused keychain:
// signed out for this run, the stored data left as they are.
TEST_F(TimeBoundSecureStoreTest, ASilentKeychainLeavesTheTokenUnreadButStored)
{
    tavix::testing::TempPreferences temp;
    // Saved while the keychain still answers, so that both the stored token and its key exist
    // before the silent one takes over.
    ASSERT_TRUE(tavix::testing::await(temp.prefs->saveAccessToken(QStringLiteral("token"))));
    ASSERT_TRUE(temp.secure->items.contains(AppPreferences::keyItem)) << "the token's key lives in the keychain";

    auto silent = std::make_unique<SilentSecureStore>();
    SilentSecureStore* keychain = silent.get();
    auto system = std::make_shared<SystemSecureStore>(
        std::make_unique<TimeBoundSecureStore>(std::move(silent), timers),
        std::make_unique<UserFileSecureStore>(QDir(temp.dir()).filePath(QStringLiteral("secure_items.json"))));
    // A second AppPreferences over the same stored data, differing only in its keychain, much like
    // a new run of the application.
    AppPreferences prefs(temp.store, system);
    Started<QString> token(prefs._readAuthString());
    timers->advance(TimeBoundSecureStore::defaultLimit);
    ASSERT_TRUE(token.done());
    // The keychain's failure reaches this caller as an empty token, not as an exception.
    EXPECT_EQ(token.value(), QString());
    EXPECT_TRUE(temp.store->contains(AppPreferences::accessTokenKey)) << "nothing is cleared";
    keychain->answerAtLast();
}

}  // namespace
