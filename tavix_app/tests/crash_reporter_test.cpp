/*
 * Checks how errors become crash reports: parsing the DSN, the shape of the envelope, the masking
 * of secrets and the hand-over from the log. The reporter builds an envelope and passes it to a
 * sender, here one that records and parses it instead of using the network. Errors logged before a
 * hook is installed wait in the log's queue and are delivered later on the event loop. The log's
 * state is shared by the whole process, so the fixture resets it around each test.
 */
#include "tavix_app/app/logic/sentry_crash_reporter.h"

#include "shared/log/log.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/crash_report_sender.h"
#include "tavix_app/bootstrap.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavix;

namespace {

// One envelope as sent: its first three lines parsed as JSON, plus the untouched bytes for
// searches that must not depend on the structure.
struct Sent {
    QUrl endpoint;
    QByteArray auth;
    QJsonObject header;
    QJsonObject itemHeader;
    QJsonObject event;
    QByteArray raw;
};

class RecordingSender final : public CrashReportSender {
public:
    void send(const QUrl& endpoint, const QByteArray& authHeader, const QByteArray& envelope) override
    {
        const QList<QByteArray> lines = envelope.split('\n');
        // `value()` gives an empty array for a missing line, so a short envelope shows up as empty
        // objects and failed expectations, not as an out-of-range access.
        sent.push_back({endpoint, authHeader, QJsonDocument::fromJson(lines.value(0)).object(),
                        QJsonDocument::fromJson(lines.value(1)).object(), QJsonDocument::fromJson(lines.value(2)).object(),
                        envelope});
        // The envelope is stored before the throw, so `sent` counts attempts, including the failed
        // ones.
        if (failing) {
            throw std::runtime_error("network down");
        }
    }
    std::vector<Sent> sent;
    bool failing = false;
};

// Missing keys yield an undefined value at each step, so an event without a reason gives an empty
// string.
QString reasonOf(const Sent& sent)
{
    return sent.event["contexts"]["app_log"]["reason"].toString();
}

// The key stands before the host, and the last path segment is the project: `/prefix/42` becomes
// `/prefix/api/42/envelope/`, with port and prefix kept.
const QString dsnText = QStringLiteral("https://0123456789abcdef0123456789abcdef@crash.example:8443/prefix/42");

class CrashReporting : public ::testing::Test {
protected:
    void SetUp() override { Log::resetForTesting(); }
    void TearDown() override { Log::resetForTesting(); }

    std::shared_ptr<tavix::testing::FakeTimerService> clock = std::make_shared<tavix::testing::FakeTimerService>();
    std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
    // Built from `clock` and `sender`, so it has to stay declared after them.
    std::shared_ptr<SentryCrashReporter> reporter = std::make_shared<SentryCrashReporter>(
        *SentryCrashReporter::parseDsn(dsnText), QStringLiteral("production"), QStringLiteral("1.5.1+151"), clock, sender);
};

TEST(CrashDsn, ParsesTheEndpointAndRejectsWhatIsNotADsn)
{
    const auto dsn = SentryCrashReporter::parseDsn(dsnText);
    ASSERT_TRUE(dsn);
    EXPECT_EQ(dsn->endpoint.toString(), QStringLiteral("https://crash.example:8443/prefix/api/42/envelope/"));
    EXPECT_EQ(dsn->publicKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
    // In turn: empty text, no key, no project, a scheme that is not accepted, and no URL at all.
    for (const char* bad : {"", "https://crash.example/42", "https://key@crash.example/", "ftp://key@crash.example/1", "not a url"}) {
        EXPECT_FALSE(SentryCrashReporter::parseDsn(QString::fromLatin1(bad))) << bad;
    }
}

TEST_F(CrashReporting, LevelReasonContextAndEnvelopeShape)
{
    reporter->captureException(QStringLiteral("boom"), StackTrace(QStringLiteral("#0 newest\n#1 oldest")), std::nullopt, true);
    reporter->captureException(QStringLiteral("soft"), std::nullopt, QStringLiteral("[Api] failed"), false);
    ASSERT_EQ(sender->sent.size(), 2u);

    const Sent& fatal = sender->sent[0];
    EXPECT_EQ(fatal.endpoint.toString(), QStringLiteral("https://crash.example:8443/prefix/api/42/envelope/"));
    EXPECT_TRUE(fatal.auth.contains("sentry_key=0123456789abcdef0123456789abcdef"));
    // The envelope header and the event must carry the same id.
    EXPECT_EQ(fatal.header["event_id"], fatal.event["event_id"]);
    EXPECT_EQ(fatal.itemHeader["type"].toString(), QStringLiteral("event"));
    EXPECT_EQ(fatal.event["level"].toString(), QStringLiteral("fatal"));
    EXPECT_EQ(fatal.event["environment"].toString(), QStringLiteral("production"));
    EXPECT_EQ(fatal.event["timestamp"].toString(), QStringLiteral("2026-01-01T00:00:00.000Z"));
    // Without a reason the whole `contexts` object is left out, not sent empty.
    EXPECT_FALSE(fatal.event.contains("contexts"));
    const QJsonObject exception = fatal.event["exception"]["values"][0].toObject();
    EXPECT_EQ(exception["value"].toString(), QStringLiteral("boom"));
    // The trace text lists the newest frame first, but the event wants the oldest first, so the
    // reporter reverses the lines.
    EXPECT_EQ(exception["stacktrace"]["frames"][0]["function"].toString(), QStringLiteral("#1 oldest"));

    const Sent& error = sender->sent[1];
    EXPECT_EQ(error.event["level"].toString(), QStringLiteral("error"));
    EXPECT_EQ(reasonOf(error), QStringLiteral("[Api] failed"));
}

TEST_F(CrashReporting, SecretsAreMaskedInEveryText)
{
    // Each of the three texts carries a secret, and the URL carries two, one in its path and one
    // in its query.
    reporter->captureException(QStringLiteral("GET https://x.example/sub/k3ysub?token=s3cr3t failed"),
                               StackTrace(QStringLiteral("Authorization: Bearer eyJhbGciOi")),
                               QStringLiteral("password=hunter2"), false);
    ASSERT_EQ(sender->sent.size(), 1u);
    // Searching the raw bytes also catches a secret that ends up in a field no test parses.
    for (const char* secret : {"s3cr3t", "k3ysub", "eyJhbGciOi", "hunter2"}) {
        EXPECT_FALSE(sender->sent[0].raw.contains(secret)) << secret << "\n" << sender->sent[0].raw.toStdString();
    }
}

TEST_F(CrashReporting, QueuedErrorsArriveOldestFirstNewest200AndAFailedSendIsDropped)
{
    // Five errors more than the queue holds: with a limit of 200, errors 0 to 204 are logged, 0 to
    // 4 are pushed out and 5 to 204 remain.
    for (int i = 0; i < Log::maxPendingErrors + 5; ++i) {
        Log::e(QStringLiteral("error %1").arg(i), QStringLiteral("Test"));
    }
    // Set before the hook is installed, so each delivery throws.
    sender->failing = true;
    // The lambda holds its own reference to the reporter, because the log keeps the hook until it
    // is reset.
    Log::onError([r = reporter](const QString& error, const std::optional<StackTrace>& stack,
                                const std::optional<QString>& reason, bool fatal) {
        _reportLogError(r, error, stack, reason, fatal);
    });
    EXPECT_TRUE(sender->sent.empty());  // the hook returned at once; delivery is on the loop
    QCoreApplication::processEvents();
    // All 200 were tried although each send failed, so one failure does not stop the rest.
    ASSERT_EQ(sender->sent.size(), static_cast<size_t>(Log::maxPendingErrors));
    // The logged message is found in the reason, and front and back show that the queue keeps its
    // order.
    EXPECT_TRUE(reasonOf(sender->sent.front()).contains(QStringLiteral("error 5")));
    EXPECT_TRUE(reasonOf(sender->sent.back()).contains(QStringLiteral("error 204")));
    EXPECT_EQ(sender->sent.front().event["level"].toString(), QStringLiteral("error"));
    // The failures went nowhere: nothing new was logged as an error.
    QCoreApplication::processEvents();
    EXPECT_EQ(sender->sent.size(), static_cast<size_t>(Log::maxPendingErrors));
}

}  // namespace
