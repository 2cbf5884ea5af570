/*
 * Exercises ClientLogLocalDataSource, which buffers numbered log entries in a box on disk and
 * keeps the device ID with a number reservation in the secure store. append() numbers a record and
 * evicts old entries to meet a byte budget; savePendingBatch() and finishPendingBatch() then carry
 * entries through sending. A number must never be given out twice, so the secure store holds the
 * upper end of a reserved block of 256 and the box holds the last number used. restart() imitates
 * a new process over the same data, and box() writes rows behind the data source's back to plant
 * damage.
 */
#include "data/src/repositories/model/client_log_batch_data.h"
#include "data/src/repositories/source/preference/box_store.h"
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/testing/fake_secure_store.h"
#include "shared/errors/format_error.h"
#include "shared/testing/support/async_test.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::FakeSecureStore;

namespace {

// The one-digit hour, minute and second and the 120 ms fraction show up padded in the stored text,
// 2025-03-01T08:05:09.120Z. The size helpers repeat that text, so the two must change together.
const QDateTime when(QDate(2025, 3, 1), QTime(8, 5, 9, 120), Qt::UTC);

ClientLogRecord record(const QString& name = QStringLiteral("launch"), std::optional<QJsonObject> data = std::nullopt)
{
    return ClientLogRecord{when, QStringLiteral("session-1"), ClientLogLevel::info, ClientLogType::lifecycle, name,
                           std::nullopt, std::move(data)};
}

// The stored size of `record` under number `seq`, built as the store builds it.
qint64 storedSize(qint64 seq, const QString& name = QStringLiteral("launch"))
{
    // These fields must mirror record() exactly: budgets below are computed to the byte, and one
    // differing character would shift which entries are evicted.
    ClientLogEntryData entry{seq, QStringLiteral("2025-03-01T08:05:09.120Z"), QStringLiteral("session-1"),
                             ClientLogLevelData::info, QStringLiteral("lifecycle"), name, std::nullopt, std::nullopt};
    return entry.toJsonText().size();
}

qint64 markerSize(qint64 seq, qint64 dropped)
{
    // Mirrors the warning that the store adds after evicting entries. Its size depends on the
    // digits of both the number and the dropped count.
    ClientLogEntryData entry{seq,
                             QStringLiteral("2025-03-01T08:05:09.120Z"),
                             QStringLiteral("session-1"),
                             ClientLogLevelData::warn,
                             QStringLiteral("state"),
                             QStringLiteral("buffer_overflow"),
                             std::nullopt,
                             QJsonObject{{QStringLiteral("dropped"), dropped}}};
    return entry.toJsonText().size();
}

// 1 GiB, far above what a test here writes, so nothing is evicted.
constexpr qint64 unlimited = 1 << 30;

class ClientLogStoreTest : public ::testing::Test {
protected:
    // The constructor body runs after the member initialisers, so dir and secure already exist
    // when restart() uses them.
    ClientLogStoreTest() { restart(); }

    // A new process: a new data source over the same folder and secure store.
    void restart()
    {
        // The identity source is rebuilt too, so no number or device ID can survive in memory. The
        // folder is passed as a callback holding its own copy of the path.
        store = std::make_unique<ClientLogLocalDataSource>(std::make_shared<ClientLogIdentityDataSource>(secure),
                                                           [dir = dir.path()] { return dir; });
    }
    std::optional<ClientLogIdentityDataSource::Identity> identity()
    {
        // Reads through a separate object to see what is really in the secure store, not what the
        // data source remembers.
        return await(ClientLogIdentityDataSource(secure).read());
    }
    // Opens the same box a second time, even while the data source is using it; rows written here
    // are seen by its later reads.
    std::unique_ptr<BoxStore> box() { return BoxStore::open(dir.path(), ClientLogLocalDataSource::boxName); }
    QList<qint64> seqs()
    {
        QList<qint64> result;
        if (const auto buffer = await(store->readBuffer())) {
            for (const QJsonValue& entry : buffer->value(QStringLiteral("logs")).toArray()) {
                result.push_back(entry.toObject().value(QStringLiteral("seq")).toInteger());
            }
        }
        return result;
    }
    QJsonObject lastEntry()
    {
        // Needs at least one entry: an empty buffer reads as nullopt, which is dereferenced here.
        return await(store->readBuffer())->value(QStringLiteral("logs")).toArray().last().toObject();
    }
    void append(qint64 budget = unlimited, bool marker = true, const QString& name = QStringLiteral("launch"))
    {
        await(store->append(record(name), budget, marker));
    }
    ClientLogBatchData batchOf(const QList<qint64>& numbers)
    {
        ClientLogBatchData batch;
        batch.id = QStringLiteral("batch-1");
        batch.deviceId = await(store->readDeviceId());
        batch.sentAt = when;
        for (qint64 seq : numbers) {
            // Only the number is filled in. That is enough for the store to accept the batch,
            // which it matches by entry numbers and device ID.
            ClientLogEntryData entry;
            entry.seq = seq;
            batch.logs.push_back(entry);
        }
        return batch;
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    std::unique_ptr<ClientLogLocalDataSource> store;
};

TEST_F(ClientLogStoreTest, FirstRunMakesAnIdentityAndReservesBeforeHandingOut)
{
    const QString deviceId = await(store->readDeviceId());
    EXPECT_FALSE(QUuid::fromString(deviceId).isNull());
    // The UUID form with hyphens but without braces.
    EXPECT_EQ(deviceId.size(), 36);
    // Creating the identity reserves nothing yet, hence the 0.
    EXPECT_EQ(identity(), (ClientLogIdentityDataSource::Identity{deviceId, 0}));
    EXPECT_EQ(box()->get(QStringLiteral("last_seq")), QVariant(qint64(0)));
    // The box carries a SHA-256 digest of the device ID, which ties its contents to one identity.
    EXPECT_EQ(box()->get(QStringLiteral("identity_tag")),
              QVariant(QString::fromLatin1(QCryptographicHash::hash(deviceId.toUtf8(), QCryptographicHash::Sha256).toHex())));

    append();
    EXPECT_EQ(seqs(), QList<qint64>{1});
    // The first append reserves numbers 1 to 256 in the secure store before using number 1, so
    // later appends need no secure write until 257.
    EXPECT_EQ(identity()->seq, 256);
    for (int i = 0; i < 255; ++i) {
        append();
    }
    EXPECT_EQ(identity()->seq, 256);
    secure->failWrites = FakeSecureStore::Failure::error;
    EXPECT_ANY_THROW(append());  // 257 needs the next reservation first
    // A failed reservation must leave the buffer as it was, without a half-added entry.
    EXPECT_EQ(seqs().size(), 256);
    secure->failWrites = FakeSecureStore::Failure::none;
    append();
    EXPECT_EQ(identity()->seq, 512);
    EXPECT_EQ(seqs().last(), 257);  // the refused number was never handed out
}

TEST_F(ClientLogStoreTest, NumbersNeverRepeatAfterTheBoxIsLost)
{
    const QString deviceId = await(store->readDeviceId());
    // Stands for a device that reserved up to 512 and then lost its box. How many of those numbers
    // were used is unknown, so numbering resumes above the whole reservation, at 513.
    await(ClientLogIdentityDataSource(secure).save(deviceId, 512));
    // The data source is closed before its folder is deleted from under it.
    store.reset();
    QDir(dir.path()).removeRecursively();
    restart();
    append();
    EXPECT_EQ(seqs(), QList<qint64>{513});
    EXPECT_EQ(await(store->readDeviceId()), deviceId);
}

TEST_F(ClientLogStoreTest, LostIdentityKeepsEntriesAndGoesOnAboveThem)
{
    {
        // The inner scope closes this handle before the data source opens the box. The rows
        // describe a used box whose tag can't match, with no identity in the secure store.
        auto b = box();
        std::vector<std::pair<QString, QVariant>> puts;
        for (qint64 seq = 1; seq <= 300; ++seq) {
            puts.emplace_back(QStringLiteral("entry:%1").arg(seq), QStringLiteral("{\"seq\":%1}").arg(seq));
        }
        puts.emplace_back(QStringLiteral("last_seq"), qint64(300));
        puts.emplace_back(QStringLiteral("identity_tag"), QStringLiteral("old-tag"));
        puts.emplace_back(QStringLiteral("pending_batch"), QStringLiteral("{}"));
        puts.emplace_back(QStringLiteral("retry_count"), qint64(3));
        puts.emplace_back(QStringLiteral("retry_after"), QStringLiteral("2030-01-01T00:00:00.000Z"));
        b->write(puts);
    }
    const QString deviceId = await(store->readDeviceId());
    // A new identity is made, and its reservation starts at the highest number found in the box,
    // so the next entry is 301.
    EXPECT_EQ(identity(), (ClientLogIdentityDataSource::Identity{deviceId, 300}));
    EXPECT_EQ(await(store->count()), 300);
    // The pending batch and its retry state belonged to the lost identity and are dropped, while
    // the entries stay and can be sent under the new one.
    EXPECT_FALSE(box()->get(QStringLiteral("pending_batch")));
    EXPECT_FALSE(box()->get(QStringLiteral("retry_count")));
    EXPECT_FALSE(box()->get(QStringLiteral("retry_after")));
    await(store->append(record(), unlimited, true));
    EXPECT_TRUE(box()->get(QStringLiteral("entry:301")));
}

TEST_F(ClientLogStoreTest, RestartContinuesFromTheLastNumber)
{
    append();
    append();
    restart();
    append();
    // The last number in the box is trusted while its identity matches, so a restart goes on with
    // 3 and does not skip to 257.
    EXPECT_EQ(seqs(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(identity()->seq, 256);  // still covered: no new reservation
}

TEST_F(ClientLogStoreTest, NumbersOfRemovedEntriesAreNotReusedAfterRestart)
{
    // Three ways for entries to leave the buffer. After each, a restart can't learn the last
    // number from the entries and must rely on the stored last_seq. The 1-byte budget evicts
    // everything, even the record just being added.
    const std::pair<const char*, std::function<void()>> removals[] = {
        {"sent", [&] {
             ASSERT_TRUE(await(store->savePendingBatch(batchOf(seqs()))));
             await(store->finishPendingBatch(batchOf(seqs())));
         }},
        {"cleared", [&] { await(store->clear()); }},
        {"evicted", [&] { append(1, false); }},
    };
    qint64 last = 0;
    for (const auto& [name, remove] : removals) {
        append();
        append();
        last = seqs().last();
        remove();
        restart();
        append();
        // Only "greater" is required, because the eviction case uses up one more number for its
        // own record.
        EXPECT_GT(seqs().last(), last) << name;
        await(store->clear());
    }
}

TEST_F(ClientLogStoreTest, BudgetExactlyMetEvictsNothing)
{
    append();
    // The budget is inclusive: two entries that fill it to the last byte both stay. The next
    // append must evict entry 1 so that 2 and 3 fit exactly, with the marker switched off as it
    // would need room too.
    append(storedSize(1) + storedSize(2));
    EXPECT_EQ(seqs(), (QList<qint64>{1, 2}));
    append(storedSize(2) + storedSize(3), false);
    EXPECT_EQ(seqs(), (QList<qint64>{2, 3}));
}

TEST_F(ClientLogStoreTest, OneEvictedEntryLeavesAMarkerAfterTheRecord)
{
    // Evicting one such entry frees more bytes than the marker takes, so a single eviction is
    // enough. With the short default name the marker would push out a second one.
    const QString longName(100, QLatin1Char('x'));  // larger than a marker
    append(unlimited, true, longName);
    append(unlimited, true, longName);
    // Fits entries 2 and 3 plus a marker numbered 4 to the byte; the marker takes a number of its
    // own, after the record.
    const qint64 budget = storedSize(2, longName) + storedSize(3, longName) + markerSize(4, 1);
    append(budget, true, longName);
    EXPECT_EQ(seqs(), (QList<qint64>{2, 3, 4}));
    const QJsonObject marker = lastEntry();
    EXPECT_EQ(marker.value(QStringLiteral("name")).toString(), QStringLiteral("buffer_overflow"));
    EXPECT_EQ(marker.value(QStringLiteral("level")).toString(), QStringLiteral("warn"));
    EXPECT_EQ(marker.value(QStringLiteral("type")).toString(), QStringLiteral("state"));
    EXPECT_EQ(marker.value(QStringLiteral("data")).toObject(), (QJsonObject{{QStringLiteral("dropped"), 1}}));
}

TEST_F(ClientLogStoreTest, MarkerMakesRoomByEvictingMore)
{
    for (int i = 0; i < 3; ++i) {
        append();
    }
    // Room for the record and one old entry, but not for the marker too.
    const qint64 budget = storedSize(3) + storedSize(4) + markerSize(5, 2) - 1;
    append(budget, true);
    // The budget is one byte short of holding 3, 4 and the marker together, so 3 has to go as
    // well. The marker then reports 3 dropped, including what was evicted to make room for itself.
    EXPECT_EQ(seqs(), (QList<qint64>{4, 5}));
    EXPECT_EQ(lastEntry().value(QStringLiteral("data")).toObject(), (QJsonObject{{QStringLiteral("dropped"), 3}}));
}

TEST_F(ClientLogStoreTest, RecordThatCannotFitBesideThePendingBatchIsDropped)
{
    for (int i = 0; i < 3; ++i) {
        append();
    }
    ASSERT_TRUE(await(store->savePendingBatch(batchOf({1}))));
    // The saved batch occupies space in the box, so its own JSON size counts against the budget
    // alongside the entries.
    const qint64 pending = batchOf({1}).toJsonText().size();

    // Switch off: everything goes, nothing is written, but the number is used up.
    append(pending + storedSize(4) - 1, false);
    // One byte is missing for record 4 even with the buffer empty, so evicting all older entries
    // doesn't help and the record is dropped too.
    EXPECT_EQ(await(store->count()), 0);
    EXPECT_EQ(box()->get(QStringLiteral("last_seq")), QVariant(qint64(4)));

    for (int i = 0; i < 2; ++i) {
        append();
    }
    // Switch on: the marker fits beside the pending batch and counts the record too.
    append(pending + markerSize(8, 3), true);
    // Entries 5 and 6 are evicted and record 7 is dropped, which makes the 3 in the marker. Number
    // 7 is spent although it was never stored, so the marker is 8.
    EXPECT_EQ(seqs(), QList<qint64>{8});
    EXPECT_EQ(lastEntry().value(QStringLiteral("data")).toObject(), (QJsonObject{{QStringLiteral("dropped"), 3}}));
}

TEST_F(ClientLogStoreTest, ReadBufferLimits)
{
    // An empty buffer reads as nullopt, not as an object with an empty list.
    EXPECT_EQ(await(store->readBuffer()), std::nullopt);
    for (int i = 0; i < 5; ++i) {
        append();
    }
    const auto read = [&](std::optional<qint64> entries, std::optional<qint64> bytes) {
        return await(store->readBuffer(entries, bytes))->value(QStringLiteral("logs")).toArray().size();
    };
    EXPECT_EQ(read(std::nullopt, std::nullopt), 5);
    EXPECT_EQ(read(2, std::nullopt), 2);
    EXPECT_EQ(read(std::nullopt, 1), 1);  // the oldest always comes, whatever its size
    EXPECT_EQ(read(std::nullopt, storedSize(1) + storedSize(2)), 2);
    // One byte below the size of two entries: the second is left out whole, never cut.
    EXPECT_EQ(read(std::nullopt, storedSize(1) + storedSize(2) - 1), 1);
    const auto buffer = await(store->readBuffer(1, std::nullopt));
    EXPECT_EQ(buffer->value(QStringLiteral("device_id")).toString(), await(store->readDeviceId()));
    // Compares exact text, which works because QJsonObject keeps its keys sorted. It also shows
    // that absent optional fields are left out and not written as null.
    EXPECT_EQ(QJsonDocument(buffer->value(QStringLiteral("logs")).toArray().first().toObject()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"level":"info","name":"launch","seq":1,"session_id":"session-1","ts":"2025-03-01T08:05:09.120Z","type":"lifecycle"})"));
}

TEST_F(ClientLogStoreTest, ClearKeepsTheNumbering)
{
    append();
    ASSERT_TRUE(await(store->savePendingBatch(batchOf({1}))));
    // Removes entries and the pending batch but not the last number, so the next entry is 2.
    await(store->clear());
    EXPECT_EQ(await(store->count()), 0);
    EXPECT_EQ(await(store->readPendingBatch()), std::nullopt);
    append();
    EXPECT_EQ(seqs(), QList<qint64>{2});
}

TEST_F(ClientLogStoreTest, PendingBatchBookkeeping)
{
    append();
    append();
    ClientLogBatchData batch = batchOf({1, 2});
    // The return value is the number of failed attempts so far; 0 says that the given batch is not
    // the pending one.
    EXPECT_EQ(await(store->recordFailedAttempt(batch)), 0);  // nothing pending yet
    ASSERT_TRUE(await(store->savePendingBatch(batch)));
    EXPECT_FALSE(await(store->savePendingBatch(batch)));  // one at a time
    EXPECT_EQ(await(store->readPendingBatch()), batch);

    EXPECT_EQ(await(store->recordFailedAttempt(batch)), 1);
    EXPECT_EQ(await(store->recordFailedAttempt(batch)), 2);
    // A copy that differs in its ID alone, which shows that the ID decides whether a batch is the
    // pending one.
    ClientLogBatchData other = batch;
    other.id = QStringLiteral("other");
    EXPECT_EQ(await(store->recordFailedAttempt(other)), 0);
    // Ignored without an error, so a late answer for another batch can't delay the current one.
    await(store->saveRetryAfter(other, when));
    EXPECT_EQ(await(store->readRetryAfter()), std::nullopt);
    await(store->saveRetryAfter(batch, when));
    EXPECT_EQ(await(store->readRetryAfter()), when);

    // Finishing the wrong batch must not delete entries, or logs that were never sent would be
    // lost.
    await(store->finishPendingBatch(other));
    EXPECT_EQ(await(store->count()), 2);
    await(store->finishPendingBatch(batch));
    EXPECT_EQ(await(store->count()), 0);
    EXPECT_EQ(await(store->readPendingBatch()), std::nullopt);
    EXPECT_EQ(await(store->readRetryAfter()), std::nullopt);
    // The retry count goes along with the batch, so the next one starts from no failed attempts.
    EXPECT_FALSE(box()->get(QStringLiteral("retry_count")));
}

TEST_F(ClientLogStoreTest, BatchWhoseEntriesWereEvictedIsRefused)
{
    append();
    append();
    // Built before the next append, as when the buffer is read for sending and an eviction happens
    // before the batch is saved.
    const ClientLogBatchData batch = batchOf({1, 2});
    append(storedSize(2) + storedSize(3), false);  // evicts 1
    // One missing entry is enough to refuse the whole batch.
    EXPECT_FALSE(await(store->savePendingBatch(batch)));
    // Entry 2 still exists, so the foreign device ID is the only reason for refusal here.
    ClientLogBatchData foreign = batchOf({2});
    foreign.deviceId = QStringLiteral("someone-else");
    EXPECT_FALSE(await(store->savePendingBatch(foreign)));
}

TEST_F(ClientLogStoreTest, UnreadableStoredDataFailsWithFixedMessages)
{
    // Expects a FormatError with exactly this message. The texts are constant, so nothing from the
    // damaged row shows up in them.
    const auto failsWith = [](auto task, const char* message) {
        try {
            await(std::move(task));
            ADD_FAILURE() << "expected " << message;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(message));
        }
    };
    append();
    // An integer where text is expected; the next case is valid JSON whose id has the wrong type.
    box()->write({{QStringLiteral("pending_batch"), qint64(5)}});
    failsWith(store->readPendingBatch(), "Invalid pending batch");
    box()->write({{QStringLiteral("pending_batch"), QStringLiteral("{\"id\":1}")}});
    failsWith(store->readPendingBatch(), "Invalid pending batch");
    ClientLogBatchData foreign = batchOf({1});
    foreign.deviceId = QStringLiteral("someone-else");
    box()->write({{QStringLiteral("pending_batch"), QString::fromUtf8(foreign.toJsonText())}});
    failsWith(store->readPendingBatch(), "Pending batch has a different identity");

    // Damage inside an entry shows only when the buffer is read, as its JSON isn't looked at
    // before that.
    box()->write({{QStringLiteral("entry:1"), QStringLiteral("not json")}});
    failsWith(store->readBuffer(), "Invalid client log buffer entry");

    // Numbers start at 1, so this key is invalid. Keys are checked on opening, hence the restart,
    // and from then on even readDeviceId() fails.
    box()->write({{QStringLiteral("entry:0"), QStringLiteral("{}")}});
    restart();
    failsWith(store->count(), "Invalid client log buffer entry");
    failsWith(store->readDeviceId(), "Invalid client log buffer entry");
    box()->remove({QStringLiteral("entry:0")});
    // No restart in between, so a failed opening is tried again on the next call. Entry 1 still
    // holds "not json", but counting doesn't parse it.
    EXPECT_EQ(await(store->count()), 1);  // opens again once the entry is gone

    secure->items.insert(ClientLogIdentityDataSource::itemName, QStringLiteral("{\"device_id\":\"\",\"seq\":1}"));
    restart();
    // A damaged identity is an error and is not replaced by a new one.
    failsWith(store->count(), "Invalid client log identity");
}

// A damaged row can hold any 64-bit number; none may drive the numbering past its range.
TEST_F(ClientLogStoreTest, OutOfRangeStoredNumbersCountAsDamage)
{
    // Adding 1 to this number would overflow a signed 64-bit integer.
    const QString limit = QString::number(std::numeric_limits<qint64>::max());
    const QString aboveJson = QString::number(ClientLogLocalDataSource::maxSeq + 1);
    // Clears the secure store as well as the folder: a surviving reservation would move the
    // numbering up, and the checks for number 1 below would fail.
    const auto fresh = [&] {
        store.reset();
        QDir(dir.path()).removeRecursively();
        secure->items.clear();
        restart();
    };
    const auto damageBox = [&](const QString& key, const QVariant& value) {
        await(store->readDeviceId());  // identity and tag in place, as after an earlier run
        box()->write({{key, value}});
        // The restart makes the data source read the planted row while opening.
        restart();
    };

    struct Refused {
        const char* name;
        std::function<void()> damage;
        const char* message;
    };
    const Refused refused[] = {
        {"entry key at the 64-bit limit", [&] { damageBox(QStringLiteral("entry:") + limit, QStringLiteral("{}")); },
         "Invalid client log buffer entry"},
        {"entry key above the JSON range", [&] { damageBox(QStringLiteral("entry:") + aboveJson, QStringLiteral("{}")); },
         "Invalid client log buffer entry"},
        {"identity number at the 64-bit limit",
         [&] {
             secure->items.insert(ClientLogIdentityDataSource::itemName,
                                  QStringLiteral("{\"device_id\":\"d\",\"seq\":%1}").arg(limit));
         },
         "Invalid client log identity"},
    };
    for (const auto& c : refused) {
        fresh();
        c.damage();
        try {
            // append() is the call under test because it derives the next number from what is
            // stored.
            append();
            ADD_FAILURE() << c.name;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message)) << c.name;
        }
    }

    // Bookkeeping numbers out of range read as absent, as other damaged bookkeeping does.
    for (const qint64 stored : {std::numeric_limits<qint64>::max(), ClientLogLocalDataSource::maxSeq + 1, qint64(-1)}) {
        fresh();
        damageBox(QStringLiteral("last_seq"), stored);
        append();
        // With last_seq ignored, no entries and a reservation of 0, numbering starts at 1.
        EXPECT_EQ(seqs(), QList<qint64>{1}) << "last_seq " << stored;

        ASSERT_TRUE(await(store->savePendingBatch(batchOf({1}))));
        box()->write({{QStringLiteral("retry_count"), stored}});
        // The unusable count is taken as none, so this failure is the first. No restart is needed,
        // as the count is read from the box at the time of the call.
        EXPECT_EQ(await(store->recordFailedAttempt(batchOf({1}))), 1) << "retry_count " << stored;
        await(store->finishPendingBatch(batchOf({1})));
        append();
        EXPECT_EQ(seqs(), QList<qint64>{2});
    }
}

TEST_F(ClientLogStoreTest, IdentityValidation)
{
    // A valid identity has a non-empty device_id and an integer seq from 0 to 9007199254740991,
    // which is 2^53 - 1. Beyond that a double, as JSON numbers are often read, no longer tells
    // neighbouring integers apart.
    const std::pair<const char*, bool> cases[] = {
        {R"({"device_id":"d","seq":0})", true},    {R"({"device_id":"d","seq":-1})", false},
        {R"({"device_id":"d","seq":1.5})", false}, {R"({"device_id":"d","seq":"1"})", false},
        {R"({"device_id":"","seq":1})", false},    {R"({"seq":1})", false},
        {R"({"device_id":"d","seq":9007199254740991})", true},
        {R"({"device_id":"d","seq":9007199254740992})", false},
        {R"([1])", false},                         {R"(nonsense)", false},
    };
    for (const auto& [text, valid] : cases) {
        secure->items.insert(ClientLogIdentityDataSource::itemName, QString::fromLatin1(text));
        if (valid) {
            EXPECT_TRUE(identity()) << text;
        } else {
            EXPECT_THROW(identity(), FormatError) << text;
        }
    }
}

TEST_F(ClientLogStoreTest, SecretsNeverReachTheStore)
{
    // Secrets sit in different places: under telling key names, in a nested object, and inside a
    // URL within free text, where only part of the string may be removed.
    const QJsonObject data{{QStringLiteral("access_token"), QStringLiteral("eyJ.secret")},
                           {QStringLiteral("password"), QStringLiteral("hunter2")},
                           {QStringLiteral("sub_url"), QStringLiteral("https://x.example/sub/abc")},
                           {QStringLiteral("headers"), QJsonObject{{QStringLiteral("Authorization"), QStringLiteral("Bearer abc")}}},
                           {QStringLiteral("error"), QStringLiteral("GET https://api.example/x?token=abc123&page=2 failed")},
                           {QStringLiteral("status"), 401}};
    await(store->append(record(QStringLiteral("http"), data), unlimited, true));
    // Takes the raw row from the box, so the check covers what is on disk and not what
    // readBuffer() returns.
    const QByteArray stored = box()->get(QStringLiteral("entry:1"))->toString().toUtf8();
    for (const char* secret : {"eyJ.secret", "hunter2", "/sub/abc", "Bearer abc", "abc123"}) {
        EXPECT_FALSE(stored.contains(secret)) << secret;
    }
    // Masking must not go too far: the harmless query parameter and the status code stay useful
    // for diagnosis.
    EXPECT_TRUE(stored.contains("page=2"));
    EXPECT_TRUE(stored.contains("\"status\":401"));
}

}  // namespace
