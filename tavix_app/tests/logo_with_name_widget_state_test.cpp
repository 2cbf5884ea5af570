/*
 * Tests the state behind the logo: five taps in a quick series ask for a password dialog, and the
 * right password either switches the server or opens the developer page. A fake clock places the
 * taps to the millisecond. A switch flips DevConfig between production and development, while a
 * counting endpoint store and a recording navigator show what followed from it. The outcome is
 * signalled only for a dialog that is still there and visible, but the switch itself does not
 * depend on that.
 */
#include "tavix_app/app/common_ui/logo_with_name_widget_state.h"
#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/app/endpoints/endpoint_store.h"

#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/remote/client/base/api_bases.h"
#include "data/testing/temp_preferences.h"

#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QCryptographicHash>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tavix {
namespace {

const QString password = QStringLiteral("open sesame");

// Replaces the real initialisation with a counter. The coroutine finishes without suspending, so
// code awaiting it goes straight on.
class CountingEndpointStore final : public EndpointStore {
public:
    CountingEndpointStore() : EndpointStore(nullptr) {}  // only initialize is used here
    int initialized = 0;
    QCoro::Task<> initialize() override
    {
        ++initialized;
        co_return;
    }
};

// Keeps the pushed routes only; going back and snack bars are accepted and dropped.
class RecordingNavigator final : public UiNavigator::Handler {
public:
    QStringList pushed;
    void push(const QString& route) override { pushed << route; }
    void pop() override {}
    void showPlainSnackBar(const QString&, std::chrono::milliseconds) override {}
};

class LogoWithNameWidgetStateTest : public ::testing::Test {
protected:
    LogoWithNameWidgetStateTest()
    {
        UiNavigator::install(navigator);
        state.setEndpointStore(&endpoints);
    }
    ~LogoWithNameWidgetStateTest() override { UiNavigator::install(nullptr); }

    // Taps at the given offsets (ms from the start); returns the 1-based taps that opened the dialog.
    QList<int> tapAt(const QList<qint64>& offsets)
    {
        QList<int> opened;
        qint64 now = 0;
        for (int i = 0; i < offsets.size(); ++i) {
            // The clock moves by steps, not to positions, so each offset is turned into its
            // distance from the one before: 0, 10, 30 advance it by 0, 10 and 20.
            clock->advance(std::chrono::milliseconds(offsets[i] - now));
            now = offsets[i];
            if (state.tap()) {
                opened << i + 1;
            }
        }
        return opened;
    }

    testing::TempPreferences preferences;
    std::shared_ptr<testing::FakeTimerService> clock = std::make_shared<testing::FakeTimerService>();
    std::shared_ptr<DevConfig> devConfig = std::make_shared<DevConfig>(preferences.prefs, Flavor::production);
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    // Declared before state, which is given its address, so it is destroyed after state.
    CountingEndpointStore endpoints;
    // The use case is given the SHA-256 of the password as lower-case hex, while the tests pass
    // the plain text to the state.
    LogoWithNameWidgetState state{LogoWithNameWidgetState::Services{
        devConfig,
        std::make_shared<VerifyDevPasswordUseCase>(QString::fromLatin1(
            QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex())),
        clock}};
};

TEST_F(LogoWithNameWidgetStateTest, TapSeriesCountFromTheFirstTap)
{
    struct Case {
        const char* name;
        QList<qint64> taps;
        QList<int> opened;
        int countAfter;
    };
    // The window runs from the first tap of a series and includes its end: a fifth tap at 3000 ms
    // opens, one at 3001 ms starts a new series with a count of 1. In the second row the tap at
    // 5500 starts over, so the fifth of that series is the ninth tap, at 7500. Opening sets the
    // count back to 0.
    const QList<Case> cases{
        {"five quick taps", {0, 100, 200, 300, 400}, {5}, 0},
        {"four, a pause of 4 s, five more", {0, 500, 1000, 1500, 5500, 6000, 6500, 7000, 7500}, {9}, 0},
        {"the fifth 3.2 s after the first starts a new series", {0, 1000, 2000, 3000, 3200}, {}, 1},
        {"the fifth exactly 3 s after the first still counts", {0, 2900, 2950, 2990, 3000}, {5}, 0},
        {"later taps may be far from each other, not from the first", {0, 2999, 3000, 3000, 3001}, {}, 1},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so taps left from the one before cannot count.
        LogoWithNameWidgetState fresh{LogoWithNameWidgetState::Services{devConfig, nullptr, clock}};
        QList<int> opened;
        // The clock is shared and keeps its time between cases, so the offsets are taken from
        // here.
        const qint64 start = clock->monotonicMs();
        for (int i = 0; i < c.taps.size(); ++i) {
            clock->advance(std::chrono::milliseconds(start + c.taps[i] - clock->monotonicMs()));
            if (fresh.tap()) {
                opened << i + 1;
            }
        }
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(fresh.tapCount(), c.countAfter) << c.name;
    }
}

TEST_F(LogoWithNameWidgetStateTest, TheDialogRequestIsSignalled)
{
    QSignalSpy requested(&state, &LogoWithNameWidgetState::passwordDialogRequested);
    // The count restarts after the fifth tap, so taps 6 to 10 form a second full series.
    EXPECT_EQ(tapAt({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}), (QList<int>{5, 10}));
    EXPECT_EQ(requested.count(), 2);
}

TEST_F(LogoWithNameWidgetStateTest, AWrongPasswordNeitherSwitchesNorOpens)
{
    QObject dialog;
    // A plain object with a dynamic "visible" property is enough to act as an open dialog.
    dialog.setProperty("visible", true);
    QSignalSpy wrong(&state, &LogoWithNameWidgetState::wrongPassword);
    QSignalSpy switched(&state, &LogoWithNameWidgetState::serverSwitched);
    testing::await(state.switchServerAsync(QStringLiteral("guess"), &dialog));
    state.confirm(QStringLiteral("guess"));
    // One from the attempt to switch and one from confirm(): both check the password and report
    // through the same signal.
    EXPECT_EQ(wrong.count(), 2);
    EXPECT_EQ(switched.count(), 0);
    EXPECT_TRUE(devConfig->isUsingProdServer());
    EXPECT_EQ(endpoints.initialized, 0);
    EXPECT_TRUE(navigator->pushed.isEmpty());
}

TEST_F(LogoWithNameWidgetStateTest, TheSwitchReinitialisesEndpointsOnlyWithoutAnOverride)
{
    QObject dialog;
    dialog.setProperty("visible", true);
    QSignalSpy switched(&state, &LogoWithNameWidgetState::serverSwitched);

    testing::await(state.switchServerAsync(password, &dialog));  // to dev: the override is set
    EXPECT_FALSE(devConfig->isUsingProdServer());
    EXPECT_EQ(devConfig->baseUrlOverride(), ApiBases::develop());
    EXPECT_EQ(endpoints.initialized, 0);
    ASSERT_EQ(switched.count(), 1);
    // The argument tells whether production is now the server in use.
    EXPECT_EQ(switched.at(0).at(0).toBool(), false);

    testing::await(state.switchServerAsync(password, &dialog));  // back to prod: the override is cleared
    EXPECT_TRUE(devConfig->isUsingProdServer());
    EXPECT_EQ(endpoints.initialized, 1);
    ASSERT_EQ(switched.count(), 2);
    EXPECT_EQ(switched.at(1).at(0).toBool(), true);
}

TEST_F(LogoWithNameWidgetStateTest, AClosedDialogGetsNoResultButTheSwitchHappens)
{
    auto dialog = std::make_unique<QObject>();
    // A hidden dialog counts as closed, even though the object still exists.
    dialog->setProperty("visible", false);
    QSignalSpy switched(&state, &LogoWithNameWidgetState::serverSwitched);
    testing::await(state.switchServerAsync(password, dialog.get()));
    EXPECT_FALSE(devConfig->isUsingProdServer());
    EXPECT_EQ(switched.count(), 0);

    // QPointer becomes null when its object is destroyed, so the second call gets a null dialog
    // and not a dangling address.
    QPointer<QObject> gone = dialog.get();
    dialog.reset();
    testing::await(state.switchServerAsync(password, gone));
    // The first call left the development server on, so this second switch goes back to
    // production.
    EXPECT_TRUE(devConfig->isUsingProdServer());
    EXPECT_EQ(switched.count(), 0);
}

TEST_F(LogoWithNameWidgetStateTest, ConfirmingTheRightPasswordOpensTheDeveloperPage)
{
    state.confirm(password);
    EXPECT_EQ(navigator->pushed, QStringList{QStringLiteral("/developer_settings")});
}

}  // namespace
}  // namespace tavix
