/*
 * Words the history's days, periods, durations and states in the interface language. The fixed
 * words come from the localizations and the month names from a locale of the same language. The
 * methods keep no state between calls, so they can be called in any order.
 */
#include "tavix_app/app/settings/connection_history_texts.h"

#include "shared/utils/formatters.h"
#include "tavix_app/l10n/app_localizations.h"

#include <algorithm>

namespace tavix {

ConnectionHistoryTexts::ConnectionHistoryTexts(const AppLocalizations& texts)
    : m_texts(texts), m_locale(texts.localeName())
{
}

QString ConnectionHistoryTexts::dayLabel(QDate day, QDate today) const
{
    // Calendar days, not 24-hour spans: a day of 23 or 25 hours still counts as one.
    const qint64 days = day.daysTo(today);
    // A day after today gives a negative count, matches neither word and is written out as a date.
    if (days == 0) {
        return m_texts.today();
    }
    if (days == 1) {
        return m_texts.yesterday();
    }
    return m_locale.toString(day, QStringLiteral("d MMMM yyyy"));
}

QString ConnectionHistoryTexts::periodText(const ConnectionHistoryModel& entry) const
{
    const std::optional<QDateTime> start = tryParseISODateToLocal(entry.startedAt);
    // A start that cannot be parsed leaves the whole period empty, as the end is counted from it.
    if (!start) {
        return {};
    }
    QString end;
    // Tested before the duration, so an active entry reads "until now" even if its duration is -1,
    // which otherwise gives a dash.
    if (entry.isActive) {
        end = capitalizeFirstLetter(m_texts.untilNow());
    } else if (entry.durationSeconds == -1) {
        end = QStringLiteral("—");
    } else {
        // Only the time is shown: a start at 23:50 and 1200 seconds give 00:10, with no mark of
        // the next day.
        end = start->addSecs(entry.durationSeconds).toString(QStringLiteral("HH:mm"));
    }
    return m_locale.toString(*start, QStringLiteral("d MMM, HH:mm")) + QStringLiteral(" - ") + end;
}

QString ConnectionHistoryTexts::durationText(const ConnectionHistoryModel& entry) const
{
    // A duration of -1 counts as 0 here. Seconds are dropped, not rounded: 3725 gives 1 hour and
    // 62 - 60 = 2 minutes.
    const qint64 seconds = std::max<qint64>(entry.durationSeconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const QString text = QString::number(hours) + u' ' + m_texts.hoursShort() + u' ' + QString::number(minutes) + u' '
                         + m_texts.minutesShort();
    return entry.isActive ? m_texts.onlineFor() + QStringLiteral(": ") + text : text;
}

ConnectionHistoryTexts::StatusLook ConnectionHistoryTexts::status(ConnectionHistoryStatus status) const
{
    const QColor green = QColor::fromRgba(0xFF60C37F);
    const QColor grey = QColor::fromRgba(0xFF7C7F90);
    switch (status) {
    case ConnectionHistoryStatus::active: return {m_texts.connectionActive(), green, false};
    // Shares its green with the active state; the centre dot tells the two apart.
    case ConnectionHistoryStatus::success: return {m_texts.connectionSuccess(), green, true};
    case ConnectionHistoryStatus::problem: return {m_texts.connectionProblem(), QColor::fromRgba(0xFFFC605B), false};
    case ConnectionHistoryStatus::pending: return {m_texts.connectionPending(), grey, false};
    case ConnectionHistoryStatus::unknown: break;
    }
    // Reached by the unknown state, and by a value that the switch does not list.
    return {QStringLiteral("—"), grey, false};
}

}  // namespace tavix
