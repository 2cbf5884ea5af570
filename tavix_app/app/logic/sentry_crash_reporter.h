#pragma once

#include "tavix_app/app/logic/crash_reporter.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace tavix {

class Clock;
class CrashReportSender;

// A minimal client of the Sentry envelope protocol. Every text is masked before it leaves.
class SentryCrashReporter final : public CrashReporter {
public:
    struct Dsn {
        QUrl endpoint;  // <scheme>://<host>[:port][/<path>]/api/<project>/envelope/
        QString publicKey;
        QString text;
    };
    // A DSN "<scheme>://<key>@<host>[:port][/<path>]/<project>"; none when it is empty or malformed.
    static std::optional<Dsn> parseDsn(const QString& dsn);

    SentryCrashReporter(Dsn dsn, QString environment, QString release, std::shared_ptr<const Clock> clock,
                        std::shared_ptr<CrashReportSender> sender);

    void captureException(const QString& error, const std::optional<StackTrace>& stack,
                          const std::optional<QString>& reason, bool fatal) override;

private:
    Dsn m_dsn;
    QString m_environment;
    QString m_release;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<CrashReportSender> m_sender;
};

}  // namespace tavix
