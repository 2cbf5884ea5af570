/*
 * Checks a key-value store kept in one JSON file: what it returns right after a change, what a new
 * open() reads back, and which files it refuses. A change shows in the open store at once, while
 * its task ends later with true or false, when the write is over. Several tests therefore await
 * their changes and open the path a second time, because only a fresh read shows what reached the
 * file. Changes may overlap, but the file should be looked at only after they were awaited or
 * flushed.
 */
#include "data/src/repositories/source/preference/preference_type_error.h"
#include "data/src/repositories/source/preference/preferences_parse_error.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "shared/testing/support/async_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

using namespace tavix;
using tavix::testing::await;

namespace {

class PreferencesStoreTest : public ::testing::Test {
protected:
    QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("prefs.json")); }
    // Each call gives a separate store read from the path, even while an earlier one is still
    // alive; the tests use this to compare memory with the file.
    std::shared_ptr<PreferencesStore> open() { return await(PreferencesStore::open(path())); }
    // WriteOnly truncates, so the bytes replace the whole file. The QFile closes when it goes out
    // of scope, before a following open() reads the path.
    void writeRaw(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(PreferencesStoreTest, FourTypesSurviveReopening)
{
    auto store = open();
    // A missing file opens as an empty store, unlike an existing file of zero bytes, which is a
    // parse error.
    EXPECT_TRUE(store->keys().isEmpty());
    // This is 2 to the power of 53, plus 1. Passing through a double would turn it into
    // 9007199254740992 and fail the comparison after reopening.
    const qint64 big = 9007199254740993LL;  // beyond a double's exact range
    EXPECT_TRUE(await(store->setString(QStringLiteral("text"), QStringLiteral("привет \"x\""))));
    EXPECT_TRUE(await(store->setBool(QStringLiteral("flag"), true)));
    EXPECT_TRUE(await(store->setInt(QStringLiteral("int"), big)));
    EXPECT_TRUE(await(store->setStringList(QStringLiteral("list"), {QStringLiteral("a"), QString()})));
    EXPECT_TRUE(await(store->setStringList(QStringLiteral("empty"), {})));

    auto again = open();
    EXPECT_EQ(again->getString(QStringLiteral("text")), QStringLiteral("привет \"x\""));
    EXPECT_EQ(again->getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(again->getInt(QStringLiteral("int")), big);
    // A null QString compares equal to an empty one, so this shows that the second element is
    // kept, not that it is still null.
    EXPECT_EQ(again->getStringList(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_EQ(again->getStringList(QStringLiteral("empty")), QStringList{});
    EXPECT_EQ(again->getString(QStringLiteral("missing")), std::nullopt);
}

TEST_F(PreferencesStoreTest, PreparedReadServesTheNextOpenOfItsPathOnly)
{
    writeRaw(R"({"k": "prepared"})");
    PreferencesStore::prepareInBackground(path());
    // The background read must be over before the file is rewritten, or it could pick up "later"
    // and the test would prove nothing.
    QThreadPool::globalInstance()->waitForDone();
    writeRaw(R"({"k": "later"})");

    const QString other = QDir(m_dir.path()).filePath(QStringLiteral("other.json"));
    // Opening another path in between must neither receive the prepared content nor use it up.
    EXPECT_TRUE(await(PreferencesStore::open(other))->keys().isEmpty());
    EXPECT_EQ(open()->getString(QStringLiteral("k")), QStringLiteral("prepared"));
    // Taken once: a later open reads the file as it is now.
    EXPECT_EQ(open()->getString(QStringLiteral("k")), QStringLiteral("later"));
}

// A key that holds another type throws, whereas a missing key gives an empty optional.
TEST_F(PreferencesStoreTest, TypedReadOfAnotherTypeThrows)
{
    auto store = open();
    await(store->setString(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_THROW(store->getBool(QStringLiteral("k")), PreferenceTypeError);
    EXPECT_THROW(store->getInt(QStringLiteral("k")), PreferenceTypeError);
    EXPECT_THROW(store->getStringList(QStringLiteral("k")), PreferenceTypeError);
}

TEST_F(PreferencesStoreTest, ChangesShowAtOnceAndLandInOrder)
{
    auto store = open();
    // Not awaited one by one: the copy changes at once, the writes are gathered and ordered.
    auto first = tavix::testing::Started<bool>(store->setString(QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(store->getString(QStringLiteral("k")), QStringLiteral("1"));
    auto second = tavix::testing::Started<bool>(store->setString(QStringLiteral("k"), QStringLiteral("2")));
    // Removing a key that was never there still counts as a success.
    auto third = tavix::testing::Started<bool>(store->remove(QStringLiteral("gone")));
    // Only the last change is awaited. The three before it must be finished by then as well, which
    // is what the next check relies on.
    EXPECT_TRUE(await(store->setString(QStringLiteral("last"), QStringLiteral("x"))));
    EXPECT_TRUE(first.done() && second.done() && third.done());
    EXPECT_TRUE(first.value() && second.value() && third.value());
    auto again = open();
    EXPECT_EQ(again->getString(QStringLiteral("k")), QStringLiteral("2"));
    EXPECT_EQ(again->getString(QStringLiteral("last")), QStringLiteral("x"));
}

// The last change (a sign-out removing the token) is queued behind a running write when the
// program ends: no event loop is left to finish it.
TEST_F(PreferencesStoreTest, ChangesQueuedBehindARunningWriteLandWhenTheProgramEnds)
{
    // Each ending takes the pointer by reference, so reset() releases the test's own handle and
    // destroys the store while its tasks are still held.
    const std::pair<const char*, std::function<void(std::shared_ptr<PreferencesStore>&)>> endings[] = {
        {"store destroyed", [](std::shared_ptr<PreferencesStore>& store) { store.reset(); }},
        {"flushed at quit", [](std::shared_ptr<PreferencesStore>& store) { EXPECT_TRUE(store->flush()); }},
    };
    for (const auto& [name, end] : endings) {
        // Without this the second ending would start from the file that the first one left.
        QFile::remove(path());
        auto store = open();
        auto running = tavix::testing::Started<bool>(store->setString(QStringLiteral("token"), QStringLiteral("secret")));
        auto queued = tavix::testing::Started<bool>(store->remove(QStringLiteral("token")));
        end(store);
        // No events are processed between the ending and this check, so both the destructor and
        // flush() have to complete the writes themselves before they return.
        EXPECT_TRUE(running.done() && queued.done()) << name;
        EXPECT_TRUE(queued.done() && queued.value()) << name;
        // The raw bytes are read instead of reopening a store, so the removed value must be absent
        // from the file's text altogether.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_FALSE(file.readAll().contains("secret")) << name;
        QCoreApplication::processEvents();  // the write loop notices its write ended and stops
    }
}

TEST_F(PreferencesStoreTest, UnpairedSurrogatesAreReplacedAtWriteAndReadTheSameFromTheFile)
{
    // Appends code units one at a time without looking at pairs, so that lone surrogates can be
    // put into a string.
    const auto units = [](std::initializer_list<char16_t> codes) {
        QString text;
        for (const char16_t code : codes) {
            text += QChar(code);
        }
        return text;
    };
    // A surrogate without its partner becomes U+FFFD, one for one, so the length stays the same.
    // In the reversed pair the low half has no high half before it and the high half has no low
    // one after it, which gives two replacements. The proper pair D800 DC00 is a single character
    // and stays.
    const struct {
        const char* name;
        QString written;
        QString kept;
    } cases[] = {
        {"lone high", units({u'a', 0xD800, u'b'}), units({u'a', 0xFFFD, u'b'})},
        {"lone low at the end", units({u'a', 0xDC00}), units({u'a', 0xFFFD})},
        {"reversed pair", units({0xDC00, 0xD800}), units({0xFFFD, 0xFFFD})},
        {"pair", units({0xD800, 0xDC00}), units({0xD800, 0xDC00})},
    };
    for (const auto& c : cases) {
        QFile::remove(path());
        auto store = open();
        EXPECT_TRUE(await(store->setString(QStringLiteral("text"), c.written))) << c.name;
        EXPECT_TRUE(await(store->setStringList(QStringLiteral("list"), {c.written}))) << c.name;
        // Read before reopening: the copy in memory must already hold the replaced text, or the
        // value would change at the next start.
        EXPECT_EQ(store->getString(QStringLiteral("text")), c.kept) << c.name;
        auto again = open();
        EXPECT_EQ(again->getString(QStringLiteral("text")), c.kept) << c.name;
        EXPECT_EQ(again->getStringList(QStringLiteral("list")), QStringList{c.kept}) << c.name;
    }
    // An escaped lone surrogate in the file loads as a write would have kept it.
    writeRaw(R"({"text": "a\ud800b"})");
    EXPECT_EQ(open()->getString(QStringLiteral("text")), units({u'a', 0xFFFD, u'b'}));
}

TEST_F(PreferencesStoreTest, ApplyWritesAllOrNothingVisibleTogether)
{
    auto store = open();
    await(store->setString(QStringLiteral("old"), QStringLiteral("v")));
    PreferencesStore::Changes changes;
    // Two puts of different types and a removal are collected first and then handed over in a
    // single apply(). All three outcomes are checked in a newly opened store.
    changes.put(QStringLiteral("a"), QStringLiteral("1")).put(QStringLiteral("b"), true).remove(QStringLiteral("old"));
    EXPECT_TRUE(await(store->apply(std::move(changes))));
    auto again = open();
    EXPECT_EQ(again->getString(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(again->getBool(QStringLiteral("b")), true);
    EXPECT_FALSE(again->contains(QStringLiteral("old")));
}

TEST_F(PreferencesStoreTest, FileIsReadableOnlyByTheUser)
{
    auto store = open();
    // Awaited so that the file exists before its permissions are read.
    await(store->setString(QStringLiteral("k"), QStringLiteral("v")));
    const auto permissions = QFile::permissions(path());
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(PreferencesStoreTest, FailedWriteReportsFalse)
{
    // The folder does not exist yet, and opening still works. The blocking file is created only
    // afterwards, so it is the write that fails and not the open.
    auto store = await(PreferencesStore::open(QDir(m_dir.path()).filePath(QStringLiteral("blocker/prefs.json"))));
    QFile blocker(QDir(m_dir.path()).filePath(QStringLiteral("blocker")));  // a file where the folder must go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(await(store->setString(QStringLiteral("k"), QStringLiteral("v"))));
    // A failed write does not roll back the copy in memory: the value remains readable although it
    // never reached the file.
    EXPECT_EQ(store->getString(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(PreferencesStoreTest, UnreadableDocumentsAreParseErrors)
{
    // The root must be an object, and a value must be one of the four types. So 1.5 is refused
    // because it is not an integer, as are null and a nested object, and a list is refused as soon
    // as one element is not a string.
    const QByteArray cases[] = {
        "{not json",
        "",
        "[1,2]",
        R"({"k": 1.5})",
        R"({"k": null})",
        R"({"k": {"a": 1}})",
        R"({"k": ["a", 2]})",
    };
    for (const QByteArray& bytes : cases) {
        writeRaw(bytes);
        // open() awaits the task, so an exception raised while loading comes out here, where
        // EXPECT_THROW can catch it.
        EXPECT_THROW(open(), PreferencesParseError) << bytes.constData();
    }
}

}  // namespace
