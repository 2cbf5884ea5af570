#pragma once

#include <QByteArray>
#include <QUrl>

namespace tavix {

// Delivers one crash-report envelope; fire and forget.
class CrashReportSender {
public:
    virtual ~CrashReportSender() = default;
    virtual void send(const QUrl& endpoint, const QByteArray& authHeader, const QByteArray& envelope) = 0;
};

}  // namespace tavix
