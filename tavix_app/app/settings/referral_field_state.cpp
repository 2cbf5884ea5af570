/*
 * Copies a value to the clipboard and keeps a flag raised for a short time afterwards. The timers
 * and the clipboard writer come from the service locator or from the caller, and copy() drives
 * both.
 */
#include "tavix_app/app/settings/referral_field_state.h"

#include "shared/config/service_locator.h"

#include <QPointer>

namespace tavix {

namespace {

TimerService& locatorTimers()
{
    auto& locator = serviceLocator();
    if (locator.isRegistered<TimerService>()) {
        return *locator.get<TimerService>();
    }
    // A function-local static, since the fields keep a bare pointer to the timer service and it
    // must outlive them.
    static QtTimerService fallback;
    return fallback;
}

ClientLogExportService::ClipboardWriter locatorClipboard()
{
    auto& locator = serviceLocator();
    if (locator.isRegistered<ClientLogExportService::ClipboardWriter>()) {
        return *locator.get<ClientLogExportService::ClipboardWriter>();
    }
    return ClientLogExportService::systemClipboard();
}

}  // namespace

ReferralFieldState::ReferralFieldState(QObject* parent)
    : ReferralFieldState(locatorTimers(), locatorClipboard(), parent)
{
}

ReferralFieldState::ReferralFieldState(TimerService& timers, ClientLogExportService::ClipboardWriter clipboard,
                                       QObject* parent)
    : QObject(parent), m_timers(&timers), m_clipboard(std::move(clipboard))
{
}

void ReferralFieldState::copy(const QString& value)
{
    // Returning here also leaves the running timer alone, so repeated taps do not prolong the
    // feedback.
    if (m_copied) {
        return;
    }
    m_clipboard(value);
    const int count = ++m_copyCount;
    setCopied(true);
    // A newer copy owns the end of the feedback; the handle ends with this field.
    m_feedbackEnd = m_timers->singleShot(kFeedback, [this, alive = QPointer<ReferralFieldState>(this), count]() {
        // The QPointer is tested before any member is read. The first copy captures 1 and clears
        // the flag only while m_copyCount is still 1.
        if (alive && m_copyCount == count) {
            setCopied(false);
        }
    });
}

void ReferralFieldState::setCopied(bool copied)
{
    if (m_copied != copied) {
        m_copied = copied;
        emit copiedChanged();
    }
}

}  // namespace tavix
