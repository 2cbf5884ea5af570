/*
 * Checks a secure store that prefers the keychain and uses a file when the keychain is
 * unavailable. The fixture joins a fake keychain with a real file in a temporary folder, and the
 * tests look at both places after each operation. An item found in the file moves to the keychain
 * on reading, while other keychain errors go to the caller.
 */
#include "data/src/repositories/source/preference/system_secure_store.h"
#include "data/src/repositories/source/preference/user_file_secure_store.h"
#include "data/testing/fake_secure_store.h"
#include "shared/testing/support/async_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::FakeSecureStore;

namespace {

class SystemSecureStoreTest : public ::testing::Test {
protected:
    SystemSecureStoreTest()
    {
        auto keychain = std::make_unique<FakeSecureStore>();
        // The raw pointer is taken before ownership moves into the store and is valid only while
        // the store lives.
        m_keychain = keychain.get();
        store = std::make_unique<SystemSecureStore>(std::move(keychain), std::make_unique<UserFileSecureStore>(filePath()));
    }
    QString filePath() const { return QDir(m_dir.path()).filePath(QStringLiteral("secure_items.json")); }
    std::optional<QString> fileItem(const QString& key)
    {
        // A second store on the same path shows what is really on disk.
        UserFileSecureStore file(filePath());
        return await(file.read(key));
    }

    // Declared before the store, the folder is ready when the constructor needs its path and is
    // removed after the store is gone.
    QTemporaryDir m_dir;
    FakeSecureStore* m_keychain = nullptr;
    std::unique_ptr<SystemSecureStore> store;
};

TEST_F(SystemSecureStoreTest, UsesTheKeychainWhileItRuns)
{
    await(store->write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(m_keychain->items.value(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_EQ(await(store->read(QStringLiteral("k"))), QStringLiteral("v"));
    await(store->remove(QStringLiteral("k")));
    EXPECT_EQ(await(store->read(QStringLiteral("k"))), std::nullopt);
}

TEST_F(SystemSecureStoreTest, FallsBackToAUserOnlyFileWithoutKeychain)
{
    m_keychain->failWrites = FakeSecureStore::Failure::unavailable;
    m_keychain->failReads = FakeSecureStore::Failure::unavailable;
    await(store->write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_TRUE(store->usesFile());
    EXPECT_EQ(fileItem(QStringLiteral("k")), QStringLiteral("v"));
    const auto permissions = QFile::permissions(filePath());
    // The masked bits must all be clear, so a single one of these permissions fails the check.
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup));
    EXPECT_EQ(await(store->read(QStringLiteral("k"))), QStringLiteral("v"));
}

TEST_F(SystemSecureStoreTest, ItemFromTheFileMovesIntoTheKeychain)
{
    {
        UserFileSecureStore file(filePath());
        await(file.write(QStringLiteral("k"), QStringLiteral("v")));
    }
    // The read itself does the move: the value is returned, written to the keychain and deleted
    // from the file.
    EXPECT_EQ(await(store->read(QStringLiteral("k"))), QStringLiteral("v"));
    EXPECT_EQ(m_keychain->items.value(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(fileItem(QStringLiteral("k")), std::nullopt);
}

TEST_F(SystemSecureStoreTest, OtherKeychainErrorsAreNotHiddenByTheFile)
{
    // Unlike unavailable, this failure must not switch the store to the file.
    m_keychain->failWrites = FakeSecureStore::Failure::error;
    EXPECT_THROW(await(store->write(QStringLiteral("k"), QStringLiteral("v"))), SecureStoreError);
    EXPECT_FALSE(store->usesFile());
    EXPECT_FALSE(QFile::exists(filePath()));
}

}  // namespace
