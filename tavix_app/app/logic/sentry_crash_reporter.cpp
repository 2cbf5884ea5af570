/*
 * Turns an error into a Sentry event and hands it to the sender as one envelope. parseDsn splits
 * the configured DSN into endpoint and key, and its result goes into the constructor.
 * captureException then masks the error, trace and reason, builds the event as JSON and puts the
 * envelope's header lines before it. Nothing is kept between reports, and an exception from the
 * sender does not reach the caller.
 */
#include "tavix_app/app/logic/sentry_crash_reporter.h"

#include "data/src/repositories/source/remote/client/base/secret_masker.h"
#include "shared/async/clock.h"
#include "tavix_app/app/logic/crash_report_sender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace tavix {

std::optional<SentryCrashReporter::Dsn> SentryCrashReporter::parseDsn(const QString& dsn)
{
    const QUrl url(dsn.trimmed(), QUrl::StrictMode);
    // The key is the user name part of the URL, so a DSN without one is rejected.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty()
        || url.userName().isEmpty()) {
        return std::nullopt;
    }
    QString path = url.path();
    const qsizetype slash = path.lastIndexOf(u'/');
    // The project is the text after the last slash; a missing path or a trailing slash leaves it
    // empty, and the DSN is rejected.
    const QString project = slash >= 0 ? path.mid(slash + 1) : QString();
    if (project.isEmpty()) {
        return std::nullopt;
    }
    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    // Without a port in the DSN this passes -1, which QUrl takes as no port set.
    endpoint.setPort(url.port());
    // The path /base/42 has its last slash at 5, giving /base/api/42/envelope/; a plain /42 gives
    // /api/42/envelope/.
    endpoint.setPath(path.left(slash) + QStringLiteral("/api/") + project + QStringLiteral("/envelope/"));
    return Dsn{endpoint, url.userName(), dsn.trimmed()};
}

SentryCrashReporter::SentryCrashReporter(Dsn dsn, QString environment, QString release, std::shared_ptr<const Clock> clock,
                                         std::shared_ptr<CrashReportSender> sender)
    : m_dsn(std::move(dsn)),
      m_environment(std::move(environment)),
      m_release(std::move(release)),
      m_clock(std::move(clock)),
      m_sender(std::move(sender))
{
}

void SentryCrashReporter::captureException(const QString& error, const std::optional<StackTrace>& stack,
                                           const std::optional<QString>& reason, bool fatal)
{
    // Id128 gives 32 hex digits without braces or dashes. The event and the envelope header must
    // carry the same id.
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    const QString timestamp = m_clock->now().toUTC().toString(Qt::ISODateWithMs);

    QJsonObject exception{{QStringLiteral("type"), QStringLiteral("Error")},
                          {QStringLiteral("value"), SecretMasker::maskText(error)}};
    if (stack && !stack->isEmpty()) {
        // The trace is newest first; the protocol wants the oldest frame first.
        QJsonArray frames;
        const QStringList lines = stack->text().split(u'\n', Qt::SkipEmptyParts);
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            // The whole trimmed line becomes the function name; it is not split into file and
            // line.
            frames.append(QJsonObject{{QStringLiteral("function"), SecretMasker::maskText(it->trimmed())}});
        }
        exception.insert(QStringLiteral("stacktrace"), QJsonObject{{QStringLiteral("frames"), frames}});
    }
    QJsonObject event{{QStringLiteral("event_id"), eventId},
                      {QStringLiteral("timestamp"), timestamp},
                      {QStringLiteral("platform"), QStringLiteral("native")},
                      {QStringLiteral("level"), fatal ? QStringLiteral("fatal") : QStringLiteral("error")},
                      {QStringLiteral("environment"), m_environment},
                      {QStringLiteral("release"), m_release},
                      {QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}}}};
    if (reason) {
        event.insert(QStringLiteral("contexts"),
                     QJsonObject{{QStringLiteral("app_log"),
                                  QJsonObject{{QStringLiteral("reason"), SecretMasker::maskText(*reason)}}}});
    }
    // Serialised before the item header, which needs its size. Compact output has no line breaks,
    // and the envelope depends on that because line feeds separate its parts.
    const QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    const QJsonObject header{{QStringLiteral("event_id"), eventId},
                             {QStringLiteral("dsn"), m_dsn.text},
                             {QStringLiteral("sent_at"), timestamp}};
    // The length counts the payload's UTF-8 bytes, not characters, and leaves out the closing line
    // feed.
    const QJsonObject itemHeader{{QStringLiteral("type"), QStringLiteral("event")},
                                 {QStringLiteral("length"), payload.size()}};
    const QByteArray envelope = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n'
                                + QJsonDocument(itemHeader).toJson(QJsonDocument::Compact) + '\n' + payload + '\n';
    // Both values go in with one arg call, so a placeholder-like text inside the key is not
    // replaced.
    const QByteArray auth = QStringLiteral("Sentry sentry_version=7, sentry_key=%1, sentry_client=tavix/%2")
                                .arg(m_dsn.publicKey, m_release)
                                .toUtf8();
    try {
        m_sender->send(m_dsn.endpoint, auth, envelope);
    } catch (...) {
        // Dropped: reporting the failure would log an error and come back here.
    }
}

}  // namespace tavix
