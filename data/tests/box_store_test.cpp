/*
 * Checks that BoxStore keeps texts and 64-bit integers distinct and that a write lands whole or
 * not at all. The crash check uses two processes: the parent test starts this same binary on the
 * disabled writer test, hands it a folder through an environment variable, follows the generation
 * numbers it prints, kills it and opens the box left behind. Both sides must agree on the box
 * name, keysPerWrite and the "generation:padding" form of the values.
 */
#include "data/src/repositories/source/preference/box_store.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace tavix;

namespace {

constexpr int keysPerWrite = 50;
const char* const writerDirVariable = "TAVIX_BOX_WRITER_DIR";

TEST(BoxStore, KeepsTextsAndIntegersApart)
{
    QTemporaryDir dir;
    auto box = BoxStore::open(dir.path(), QStringLiteral("box"));
    // The number 42 and the text "42" go in together, so a store that kept everything as text
    // would mix them up.
    box->write({{QStringLiteral("n"), qint64(42)}, {QStringLiteral("t"), QStringLiteral("42")},
                {QStringLiteral("u"), QStringLiteral("привет")}});
    EXPECT_EQ(box->get(QStringLiteral("n"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(box->get(QStringLiteral("t"))->typeId(), QMetaType::QString);
    EXPECT_EQ(box->get(QStringLiteral("missing")), std::nullopt);
    for (const auto& info : box->describeKeys()) {
        if (info.key == QStringLiteral("u")) {
            EXPECT_TRUE(info.isText);
            // Six Cyrillic letters at two bytes each.
            EXPECT_EQ(info.size, 12);  // UTF-8 bytes
        }
        if (info.key == QStringLiteral("n")) {
            EXPECT_FALSE(info.isText);
        }
    }
    // One write call can both put and remove; the second argument lists the keys to remove.
    box->write({{QStringLiteral("t"), QStringLiteral("x")}}, {QStringLiteral("n")});
    EXPECT_EQ(box->get(QStringLiteral("n")), std::nullopt);
    EXPECT_EQ(box->get(QStringLiteral("t")), QVariant(QStringLiteral("x")));
}

TEST(BoxStore, UnusableFolderFails)
{
    EXPECT_THROW(BoxStore::open(QString(), QStringLiteral("box")), BoxStoreError);
}

// Child side of the crash test: writes whole generations of keys until it is killed.
TEST(BoxStoreCrash, DISABLED_Writer)
{
    const QString dir = qEnvironmentVariable(writerDirVariable);
    // Stops a run that enables disabled tests by hand, where no parent has supplied a folder.
    ASSERT_FALSE(dir.isEmpty());
    auto box = BoxStore::open(dir, QStringLiteral("crash"));
    // Fifty values of over 300 characters make each write more than 15,000 bytes, which gives the
    // kill a fair chance to land inside one.
    const QString padding(300, QLatin1Char('p'));
    for (qint64 generation = 1; generation < 1000000; ++generation) {
        std::vector<std::pair<QString, QVariant>> puts;
        for (int i = 0; i < keysPerWrite; ++i) {
            puts.emplace_back(QStringLiteral("k%1").arg(i), QStringLiteral("%1:%2").arg(generation).arg(padding));
        }
        puts.emplace_back(QStringLiteral("generation"), generation);
        // The removed key is also among the puts, for example k3 in generation 203. The parent
        // expects all fifty keys, so removals have to take effect before puts.
        box->write(puts, {QStringLiteral("k%1").arg(generation % keysPerWrite)});
        // Printed only after write() returned, so each number is a claim that this generation is
        // stored. The flush matters because output to a pipe is buffered and the parent would
        // otherwise wait.
        std::printf("%lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}

TEST(BoxStoreCrash, KilledWriterLeavesWholeWritesOnly)
{
    QTemporaryDir dir;
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(writerDirVariable), dir.path());
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=BoxStoreCrash.DISABLED_Writer"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(writer.waitForStarted());
    qint64 lastReported = 0;
    QByteArray pending;
    // Gives up when 30 seconds pass without output, so a stuck child can't hang the run.
    while (lastReported < 200 && writer.waitForReadyRead(30000)) {
        pending += writer.readAllStandardOutput();
        // Lines of the test framework don't parse as numbers and are skipped. A number cut off at
        // the end of a chunk, such as 20 of 205, is merely smaller, so it can't claim too much.
        for (const QByteArray& line : pending.split('\n')) {
            bool ok = false;
            const qint64 n = line.trimmed().toLongLong(&ok);
            if (ok) {
                lastReported = std::max(lastReported, n);
            }
        }
        // Keeps the unfinished last line for the next chunk; without any newline lastIndexOf gives
        // -1 and the whole text is kept.
        pending = pending.mid(pending.lastIndexOf('\n') + 1);
    }
    ASSERT_GE(lastReported, 200);
    writer.kill();  // SIGKILL while it is writing
    writer.waitForFinished();

    auto box = BoxStore::open(dir.path(), QStringLiteral("crash"));
    const qint64 generation = box->get(QStringLiteral("generation"))->toLongLong();
    // May be higher than reported, because the writer can complete further generations before the
    // kill arrives.
    EXPECT_GE(generation, lastReported);
    int present = 0;
    for (int i = 0; i < keysPerWrite; ++i) {
        if (const auto value = box->get(QStringLiteral("k%1").arg(i))) {
            ++present;
            // A different generation in any value would mean that a write was applied in part. The
            // colon keeps 20 from matching a value of generation 205.
            EXPECT_TRUE(value->toString().startsWith(QString::number(generation) + QLatin1Char(':'))) << i;
        }
    }
    EXPECT_EQ(present, keysPerWrite);
}

}  // namespace
