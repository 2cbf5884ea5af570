// The client-log buffer store against plain SQLite in the same run:
// 1. 10,000 records appended one by one through the store, against 10,000 single-row inserts of
//    the same texts with a plain prepared statement (same SQLite settings).
// 2. Building a 500-entry batch from a 5,000-entry buffer (read, decode, measure), against
//    reading those 500 rows raw.
// Each figure is the best of several runs; the ratios are printed as RESULT lines.
#include "data/src/repositories/model/client_log_batch_data.h"
#include "data/src/repositories/source/client_log_batch_builder.h"
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/testing/fake_secure_store.h"
#include "shared/async/timer_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace tavix;

namespace {

constexpr int appendCount = 10000;
// main prints the sizes 5000 and 500 as fixed text, so a change here or to batchEntries needs the
// same change in that message. The buffer must hold at least batchEntries entries, or the batch
// check ends the program.
constexpr int bufferSize = 5000;
constexpr int batchEntries = 500;
constexpr int runs = 3;

// Fixed, so every run writes the same times. Record i is stamped i ms later: record 1000 gets
// 08:05:10.120.
const QDateTime when(QDate(2025, 3, 1), QTime(8, 5, 9, 120), Qt::UTC);

// The result depends on i alone, so the store and the raw baseline get the same content.
// duration_ms runs from 100 to 399 and starts over at i = 300, so it stays three digits long.
ClientLogRecord record(int i)
{
    return ClientLogRecord{when.addMSecs(i), QStringLiteral("5b0e2c1e-7d1f-4a57-9f5e-2b7c3f0d9a11"), ClientLogLevel::info,
                           ClientLogType::http, QStringLiteral("GET /api/system/status"), QStringLiteral("home"),
                           QJsonObject{{QStringLiteral("duration_ms"), 100 + i % 300}, {QStringLiteral("status"), 200}}};
}

std::unique_ptr<ClientLogLocalDataSource> makeStore(const QString& dir)
{
    auto identity = std::make_shared<ClientLogIdentityDataSource>(std::make_shared<tavix::testing::FakeSecureStore>());
    // The callback holds its own copy of dir, so it stays valid after makeStore has returned.
    return std::make_unique<ClientLogLocalDataSource>(identity, [dir] { return dir; });
}

// Takes the store by reference, so the store must outlive the task; both callers wait for it on
// the spot. Each append is awaited before the next begins, so the loop never has two under way.
QCoro::Task<> appendAll(ClientLogLocalDataSource& store, int count)
{
    for (int i = 0; i < count; ++i) {
        co_await store.append(record(i), std::numeric_limits<qint64>::max() / 4, true);
    }
}

// A connection with the store's own settings, for the raw baselines.
QSqlDatabase rawDatabase(const QString& path, const QString& name)
{
    // Qt keeps connections in a process-wide list by name. The callers pass a fresh UUID, since
    // adding a name again would replace the earlier connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    QSqlQuery pragma(db);
    // The journal mode is kept in the database file, but synchronous holds for one connection
    // only, so it has to be set on each one opened here.
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Creates the table in the new file of rawInsertsMs; in batchFigures, where the store has
    // already filled the file, IF NOT EXISTS leaves the rows alone.
    pragma.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value)"));
    return db;
}

double storeAppendsMs()
{
    QTemporaryDir dir;
    // Declared after dir, so the store is destroyed before its directory is deleted.
    auto store = makeStore(dir.path());
    QCoro::waitFor(store->readDeviceId());  // opening is not part of the figure
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(appendAll(*store, appendCount));
    return timer.nsecsElapsed() / 1e6;
}

double rawInsertsMs()
{
    QTemporaryDir dir;
    QStringList texts;
    // The texts are made before the clock starts, so the baseline pays only for the key text, the
    // binding and the insert, while the store's figure also includes making each record.
    for (int i = 0; i < appendCount; ++i) {
        ClientLogEntryData entry{i + 1, clientLogTimeText(when.addMSecs(i)), record(i).sessionId, ClientLogLevelData::info,
                                 QStringLiteral("http"), record(i).name, record(i).screen, record(i).data};
        texts.push_back(QString::fromUtf8(entry.toJsonText()));
    }
    const QString connection = QUuid::createUuid().toString();
    double ms = 0;
    {
        // The inner block destroys the query and the connection handle before removeDatabase,
        // which needs every use of the connection to be over.
        QSqlDatabase db = rawDatabase(QDir(dir.path()).filePath(QStringLiteral("raw.sqlite")), connection);
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO kv (key, value) VALUES (?, ?)"));
        QElapsedTimer timer;
        timer.start();
        // No transaction is opened, so SQLite commits each insert on its own.
        for (int i = 0; i < appendCount; ++i) {
            insert.bindValue(0, QStringLiteral("entry:%1").arg(i + 1));
            insert.bindValue(1, texts.at(i));
            if (!insert.exec()) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(insert.lastError().text()));
                std::exit(1);
            }
        }
        ms = timer.nsecsElapsed() / 1e6;
    }
    QSqlDatabase::removeDatabase(connection);
    return ms;
}

// Both fields start at the largest double, so the first std::min takes the measured time.
struct BatchFigures {
    double buildMs = std::numeric_limits<double>::max();
    double rawMs = std::numeric_limits<double>::max();
};

BatchFigures batchFigures()
{
    QTemporaryDir dir;
    auto store = makeStore(dir.path());
    QCoro::waitFor(appendAll(*store, bufferSize));
    const QtTimerService clock;
    const ClientLogBatchBuilder builder(clock);
    const ClientLogAppData app{ClientLogPlatformData::windows, 42, QStringLiteral("1.0.0"), std::nullopt, std::nullopt,
                               QStringLiteral("en-US"), ClientLogNetworkData::wifi};
    BatchFigures figures;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto buffer = QCoro::waitFor(store->readBuffer(batchEntries, 1 << 30));
        QList<ClientLogEntryData> entries;
        // Decoding the JSON is inside the timed part, along with the read before it and the build
        // after it.
        for (const QJsonValue& value : buffer->value(QStringLiteral("logs")).toArray()) {
            entries.push_back(ClientLogEntryData::fromJson(value.toObject()));
        }
        const auto batch = builder.build(app, buffer->value(QStringLiteral("device_id")).toString(), entries, 1 << 30,
                                         batchEntries, ClientLogFlushReasonData::periodic);
        figures.buildMs = std::min(figures.buildMs, timer.nsecsElapsed() / 1e6);
        // Checked once the time is taken. A batch of any other size would not compare with the 500
        // raw reads, so it ends the program.
        if (!batch || batch->logs.size() != batchEntries) {
            std::fprintf(stderr, "unexpected batch\n");
            std::exit(1);
        }
    }
    const QString connection = QUuid::createUuid().toString();
    {
        // Opens the file the store itself wrote, so both sides read the same rows.
        QSqlDatabase db = rawDatabase(QDir(dir.path()).filePath(ClientLogLocalDataSource::boxName + QStringLiteral(".sqlite")),
                                      connection);
        QSqlQuery select(db);
        select.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
        for (int run = 0; run < 10; ++run) {
            QElapsedTimer timer;
            timer.start();
            qint64 bytes = 0;
            // Reads entry:1 to entry:500, the first 500 appended, which relies on the store
            // numbering its keys from 1. The byte sum shows that rows were found.
            for (int seq = 1; seq <= batchEntries; ++seq) {
                select.bindValue(0, QStringLiteral("entry:%1").arg(seq));
                select.exec();
                if (select.next()) {
                    bytes += select.value(0).toString().size();
                }
                select.finish();
            }
            figures.rawMs = std::min(figures.rawMs, timer.nsecsElapsed() / 1e6);
            if (bytes == 0) {
                std::fprintf(stderr, "raw read found nothing\n");
                std::exit(1);
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double store = std::numeric_limits<double>::max();
    double raw = std::numeric_limits<double>::max();
    // Store and baseline take turns within each pass, so a slow spell of the machine is less
    // likely to hit only one of them.
    for (int run = 0; run < runs; ++run) {
        store = std::min(store, storeAppendsMs());
        raw = std::min(raw, rawInsertsMs());
    }
    std::printf("RESULT client_log_append ratio=%.2f (store %.1f ms vs raw prepared inserts %.1f ms for %d records; goal <= 1.5)\n",
                store / raw, store, raw, appendCount);

    const BatchFigures batch = batchFigures();
    std::printf("RESULT client_log_batch ratio=%.2f (500-entry batch from a 5000-entry buffer %.2f ms vs raw row reads %.2f ms)\n",
                batch.buildMs / batch.rawMs, batch.buildMs, batch.rawMs);
    return 0;
}
