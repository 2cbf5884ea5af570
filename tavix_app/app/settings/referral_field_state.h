#pragma once

#include "shared/async/timer_service.h"
#include "tavix_app/app/client_logs/client_log_export_service.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace tavix {

// The copy feedback of one referral field: after the value reached the clipboard the field reads
// "the data is copied" for 2 seconds; taps meanwhile do nothing. The element lives and dies with
// its field, so a removed field's timer ends with it.
class ReferralFieldState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
public:
    static constexpr std::chrono::seconds kFeedback{2};

    // The service locator's timers and clipboard writer (the system clipboard when none).
    explicit ReferralFieldState(QObject* parent = nullptr);
    ReferralFieldState(TimerService& timers, ClientLogExportService::ClipboardWriter clipboard, QObject* parent = nullptr);

    bool copied() const { return m_copied; }
    int copyCount() const { return m_copyCount; }

    Q_INVOKABLE void copy(const QString& value);

signals:
    void copiedChanged();

private:
    void setCopied(bool copied);

    TimerService* m_timers;
    ClientLogExportService::ClipboardWriter m_clipboard;
    bool m_copied = false;
    int m_copyCount = 0;
    TimerHandle m_feedbackEnd;
};

}  // namespace tavix
