/*
 * Copies recorded client logs to a clipboard and checks both the text and the message the user
 * gets. Entries go into the harness's service, the exporter reads them back as a JSON document and
 * hands the text to a callback, and the store turns the outcome into a snack bar on the navigation
 * service. The callback writes to an optional, so an untouched clipboard can be told from one that
 * received an empty text. Logging has to be switched on before anything is recorded, which the
 * set-up does after initializing the service.
 */
#include "tavix_app/app/client_logs/client_log_export_service.h"
#include "tavix_app/app/client_logs/client_log_export_store.h"
#include "tavix_app/app/logic/navigation_service.h"

#include "shared/testing/support/async_test.h"
#include "tavix_app/testing/client_log_harness.h"
#include "tavix_app/testing/fake_frame_scheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::ClientLogHarness;

namespace {

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.service.initialize();
        h.config.setLogs(ClientLogHarness::enabledLogs());
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
    }

    // Declared first because the exporter and the navigation service take references to parts of
    // it; members are destroyed in reverse order, so it outlives them.
    ClientLogHarness h;
    std::optional<QString> clipboard;
    std::shared_ptr<ClientLogExportService> exporter = std::make_shared<ClientLogExportService>(
        h.service, [this](const QString& text) { clipboard = text; });
    tavix::testing::FakeFrameScheduler frames;
    NavigationService navigation{h.timers, &frames};
    QObject host;
    ClientLogExportStore store{exporter, navigation};
};

TEST_F(ExportTest, EmptyBufferLeavesTheClipboardAndSaysSo)
{
    tavix::testing::await(store.copy());
    EXPECT_FALSE(clipboard.has_value());
    EXPECT_EQ(navigation.snackBarMessage(), QStringLiteral("Нет клиентских логов"));
    EXPECT_TRUE(navigation.snackBarIsError());
}

TEST_F(ExportTest, EntriesGoToTheClipboardAsIndentedJsonInTheirOrder)
{
    // Set before the first event so that entry 1 carries a screen, which the key order check at
    // the end relies on.
    h.service.setCurrentScreen(QStringLiteral("app_logs"));
    h.service.logWindowEvent(QStringLiteral("focus"));
    h.service.logLaunch(h.timers.now());
    h.service.logScreen(QStringLiteral("home"), QStringLiteral("splash"));
    tavix::testing::await(store.copy());

    ASSERT_TRUE(clipboard.has_value());
    EXPECT_EQ(navigation.snackBarMessage(), QStringLiteral("Скопировано записей: 3"));
    EXPECT_FALSE(navigation.snackBarIsError());
    // Fixes the two-space indent, the key order and a sequence that starts at 1; the prefix stops
    // before the timestamp's value.
    EXPECT_TRUE(clipboard->startsWith(QStringLiteral("{\n  \"device_id\": \"device-1\",\n  \"logs\": [\n    {\n      \"seq\": 1,\n      \"ts\": ")));
    const auto logs = QJsonDocument::fromJson(clipboard->toUtf8()).object().value(QStringLiteral("logs")).toArray();
    ASSERT_EQ(logs.size(), 3);
    const QJsonObject launch = logs[1].toObject();
    EXPECT_EQ(launch.value(QStringLiteral("level")).toString(), QStringLiteral("info"));
    EXPECT_EQ(launch.value(QStringLiteral("type")).toString(), QStringLiteral("lifecycle"));
    EXPECT_FALSE(launch.contains(QStringLiteral("screen")));
    // An event without data has no such key at all, rather than a null or an empty object.
    EXPECT_FALSE(logs[0].toObject().contains(QStringLiteral("data")));
    EXPECT_EQ(logs[2].toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("from")).toString(),
              QStringLiteral("splash"));
    // Keys in the document's fixed order.
    const qsizetype session = clipboard->indexOf(QStringLiteral("\"session_id\""));
    // indexOf finds the first occurrence, so these comparisons look at the keys of the first
    // entry.
    EXPECT_LT(clipboard->indexOf(QStringLiteral("\"ts\"")), session);
    EXPECT_LT(session, clipboard->indexOf(QStringLiteral("\"level\"")));
    EXPECT_LT(clipboard->indexOf(QStringLiteral("\"name\"")), clipboard->indexOf(QStringLiteral("\"screen\"")));
}

TEST_F(ExportTest, FailedReadShowsTheFailureAndKeepsTheClipboard)
{
    h.service.logWindowEvent(QStringLiteral("focus"));
    // Set after the event is recorded, so the buffer is not empty and the failure can't be taken
    // for the case with no logs.
    h.repository->failReads = true;
    tavix::testing::await(store.copy());
    EXPECT_FALSE(clipboard.has_value());
    EXPECT_EQ(navigation.snackBarMessage(), QStringLiteral("Не удалось скопировать клиентские логи"));
}

}  // namespace
