/*
 * Works out the period picker's grids and texts without keeping state. month() lays out whole
 * weeks around one month and passes each date through the caller's selectable test to cell(),
 * which decides its highlight from the picked ends. Either end may be unset.
 */
#include "tavix_app/app/settings/connection_history_calendar.h"

#include "shared/utils/formatters.h"

namespace tavix {

ConnectionHistoryCalendar::Cell ConnectionHistoryCalendar::cell(QDate day, bool outside, bool disabled,
                                                                const std::optional<QDate>& start,
                                                                const std::optional<QDate>& end)
{
    Cell cell;
    cell.day = day;
    cell.outside = outside;
    cell.disabled = disabled;
    if (!cell.tappable()) {
        return cell;  // never highlighted
    }
    const bool complete = start && end;
    // Comparing with an empty optional yields false, so an unset end matches no day.
    cell.endpoint = day == start || day == end;
    cell.inRange = complete && day > *start && day < *end;
    // A lone start is an endpoint without a band; with start equal to end, the one day gets a band
    // rounded on both sides.
    cell.band = cell.inRange || (cell.endpoint && complete);
    if (cell.band) {
        // The band breaks at each week row, so Monday and Sunday are rounded as well as the true
        // ends.
        cell.roundLeft = day == start || day.dayOfWeek() == Qt::Monday;
        cell.roundRight = day == end || day.dayOfWeek() == Qt::Sunday;
    }
    return cell;
}

ConnectionHistoryCalendar::Month ConnectionHistoryCalendar::month(QDate day, const Selectable& selectable,
                                                                  const std::optional<QDate>& start,
                                                                  const std::optional<QDate>& end)
{
    Month month;
    month.first = QDate(day.year(), day.month(), 1);
    month.offset = month.first.dayOfWeek() - 1;
    month.days = month.first.daysInMonth();
    // Rounds up to whole weeks: March 2025 starts on a Saturday, so offset 5 and 31 days give 42 /
    // 7 = 6 rows.
    month.rows = (month.offset + month.days + 6) / 7;
    for (int r = 0; r < month.rows; ++r) {
        for (int c = 0; c < 7; ++c) {
            // Day number counted from the first, zero or negative before it: in March 2025 the top
            // left cell has n = -4, which is 24 February.
            const int n = 7 * r + c - month.offset + 1;
            const QDate date = month.first.addDays(n - 1);
            const bool outside = date.month() != month.first.month();
            month.cells << cell(date, outside, !selectable(date), start, end);
        }
    }
    return month;
}

QList<QDate> ConnectionHistoryCalendar::offeredMonths(QDate today)
{
    QList<QDate> months;
    // Counting back from day 1 keeps every result a first of the month, as addMonths() would
    // shorten a 31st.
    const QDate current(today.year(), today.month(), 1);
    for (int i = 0; i < 13; ++i) {
        months << current.addMonths(-i);
    }
    return months;
}

QString ConnectionHistoryCalendar::monthTitle(QDate month, const QLocale& locale)
{
    return capitalizeFirstLetter(locale.standaloneMonthName(month.month(), QLocale::LongFormat)) + u' '
           + QString::number(month.year());
}

QStringList ConnectionHistoryCalendar::weekdayNames(const QLocale& locale)
{
    QStringList names;
    for (int c = 0; c < 7; ++c) {
        // 1 January 2024 was a Monday, so the columns match the grid's.
        names << locale.toString(QDate(2024, 1, 1 + c), QStringLiteral("ddd")).toUpper();
    }
    return names;
}

QString ConnectionHistoryCalendar::periodLabel(const std::optional<QDate>& start, const std::optional<QDate>& end,
                                               const QLocale& locale)
{
    const QString pattern = QStringLiteral("d MMM yyyy");
    if (!start) {
        return QStringLiteral("—");
    }
    if (!end) {
        return locale.toString(*start, pattern);
    }
    return locale.toString(*start, pattern) + QStringLiteral(" - ") + locale.toString(*end, pattern);
}

}  // namespace tavix
