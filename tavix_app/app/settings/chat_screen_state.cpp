/*
 * Turns a message's server time into display text, handing back unparsable input unchanged.
 */
#include "tavix_app/app/settings/chat_screen_state.h"

#include "shared/utils/formatters.h"

#include <QDateTime>

namespace tavix {

QString ChatScreenState::formatDate(const QString& created)
{
    const std::optional<QDateTime> parsed = parseIsoDateTime(created);
    if (!parsed) {
        return created;
    }
    // Both parts come from the converted time, since the zone shift can move the date: 23:30 UTC
    // on 3 April is 01:30 on 04.04 at UTC+2.
    const QDateTime local = parsed->toLocalTime();
    const QDate day = local.date();
    return local.toString(QStringLiteral("HH:mm")) + QStringLiteral("  ")
           + QStringLiteral("%1.%2.%3")
                 .arg(day.day(), 2, 10, QLatin1Char('0'))
                 .arg(day.month(), 2, 10, QLatin1Char('0'))
                 .arg(day.year());
}

}  // namespace tavix
