/*
 * Checks how the preferences store opens from a folder on disk, with a fresh temporary folder for
 * each test. A file that is not valid JSON is renamed and start-up continues with an empty store,
 * whereas another kind of failure reaches the caller through the awaited result. A usable location
 * simply gives a store that keeps what is written.
 */
#include "data/src/di/service_module.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "error_log_capture.h"
#include "shared/testing/support/async_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::await;

namespace {

TEST(ServiceModule, UnparsableFileIsMovedAsideAndStartUpGoesOn)
{
    QTemporaryDir dir;
    ServiceModule module(dir.path());
    // The second round meets an existing .corrupt file, which forces the numbered name .corrupt.1.
    for (int round = 0; round < 2; ++round) {
        QFile file(module.preferencesPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"TavixVPNAccessToken\": \"abc\", broken");
        file.close();

        // The capture must exist before the store is opened, or the message would be missed.
        ErrorLogCapture errors;
        auto store = await(module.prefs());
        EXPECT_TRUE(store->keys().isEmpty());
        EXPECT_TRUE(errors.contains(QStringLiteral("moved aside")));
    }
    // Both damaged files are kept for inspection, none overwritten.
    EXPECT_TRUE(QFile::exists(module.preferencesPath() + QStringLiteral(".corrupt")));
    EXPECT_TRUE(QFile::exists(module.preferencesPath() + QStringLiteral(".corrupt.1")));
    EXPECT_FALSE(QFile::exists(module.preferencesPath()));
}

TEST(ServiceModule, OtherFailuresPropagate)
{
    QTemporaryDir dir;
    ServiceModule module(dir.path());
    // Opening a folder as a file fails before any parsing, so nothing may be moved aside here.
    ASSERT_TRUE(QDir().mkpath(module.preferencesPath()));  // a folder where the file should be
    EXPECT_ANY_THROW(await(module.prefs()));
}

TEST(ServiceModule, ReadableFileOpensAsIs)
{
    QTemporaryDir dir;
    ServiceModule module(dir.path());
    auto store = await(module.prefs());
    EXPECT_TRUE(await(store->setString(QStringLiteral("username"), QStringLiteral("u"))));
    EXPECT_EQ(await(module.prefs())->getString(QStringLiteral("username")), QStringLiteral("u"));
}

}  // namespace
