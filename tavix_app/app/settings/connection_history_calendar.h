#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavix {

// The period picker's calendar: month grids from Monday to Sunday, the look of each day cell for
// a picked start S and end E, and the texts of the month titles and the picked range.
class ConnectionHistoryCalendar {
public:
    struct Cell {
        QDate day;
        bool outside = false;   // a day of the neighbouring month
        bool disabled = false;  // not selectable (after today)
        bool endpoint = false;  // S or E, drawn as the gold box
        bool inRange = false;   // strictly between S and E
        bool band = false;      // on the range band: in range, or an endpoint of a complete range
        bool roundLeft = false;
        bool roundRight = false;

        bool tappable() const { return !outside && !disabled; }
        bool operator==(const Cell&) const = default;
    };

    struct Month {
        QDate first;
        int offset = 0;  // Monday 0 .. Sunday 6
        int days = 0;
        int rows = 0;
        QList<Cell> cells;  // rows * 7, row by row
    };

    using Selectable = std::function<bool(QDate)>;

    // The month of `day`, its cells marked for the picked ends.
    static Month month(QDate day, const Selectable& selectable, const std::optional<QDate>& start,
                       const std::optional<QDate>& end);
    // The first days of the 13 months offered: the month of `today` first, then each earlier one.
    static QList<QDate> offeredMonths(QDate today);

    static Cell cell(QDate day, bool outside, bool disabled, const std::optional<QDate>& start,
                     const std::optional<QDate>& end);

    // "March 2025": the stand-alone month name, capitalised, and the year.
    static QString monthTitle(QDate month, const QLocale& locale);
    // Monday to Sunday, abbreviated and in capitals.
    static QStringList weekdayNames(const QLocale& locale);
    // "—", one day as "d MMM yyyy", or both joined by " - ".
    static QString periodLabel(const std::optional<QDate>& start, const std::optional<QDate>& end, const QLocale& locale);
};

}  // namespace tavix
