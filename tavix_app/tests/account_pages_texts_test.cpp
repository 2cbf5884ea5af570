// What the devices, history and period pages compute: their texts in every language, the day
// labels across a clock change, and the period picker's month grids and range band.
#include "tavix_app/app/settings/connection_history_calendar.h"
#include "tavix_app/app/settings/connection_history_texts.h"
#include "tavix_app/app/settings/device_session_texts.h"

#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/l10n/localization_scope.h"

#include <gtest/gtest.h>

using namespace tavix;

namespace {

// Pins the time zone to UTC before each test, so that times print the same on every machine; a
// test that needs another zone sets it in its body, and the next set-up puts UTC back.
class AccountPagesTexts : public ::testing::Test {
protected:
    void SetUp() override { qputenv("TZ", "UTC"); }
    void TearDown() override { LocalizationScope::instance().reset(); }

    // Loads the language into the shared localization scope and returns the texts now current.
    // Each call replaces the language, so the tests finish with one language before they ask for
    // the next.
    static const AppLocalizations& texts(QLocale::Language language)
    {
        LocalizationScope::instance().load(QLocale(language));
        return *AppLocalizations::of();
    }
};

// The current device is named as such whatever its date, even an empty one. For the others, an
// empty, blank or unreadable date gives 'unknown' instead of a wrong day.
TEST_F(AccountPagesTexts, DeviceStatusLine)
{
    const AppLocalizations& en = texts(QLocale::English);
    struct Case {
        bool current;
        const char* lastSeen;
        const char* expected;
    };
    const Case cases[] = {
        {true, "2025-03-05T10:00:00Z", "Current device"},
        {true, "", "Current device"},
        {false, "", "Last login: unknown"},
        {false, "   ", "Last login: unknown"},
        {false, "yesterday", "Last login: unknown"},
        {false, "2025-03-05T23:30:00Z", "Last login: 05.03.2025"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceSessionTexts::statusLine(&en, c.current, QString::fromLatin1(c.lastSeen)), QString::fromUtf8(c.expected))
            << c.lastSeen;
    }
    // Blank parts are skipped, and a title with none left falls back to a fixed text. In the next
    // check the repeated 'Windows' appears only once.
    EXPECT_EQ(DeviceSessionTexts::title(&en, " ", "", ""), "Unknown device");
    EXPECT_EQ(DeviceSessionTexts::title(&en, "Desktop", "Windows", "Windows"), "Desktop Windows");
}

TEST_F(AccountPagesTexts, DeviceStatusLineUsesLocalTime)
{
    // One hour ahead of UTC, with summer time from the last Sunday of March to the last Sunday of
    // October. On 5 March winter time holds, so 23:30 UTC is 00:30 local time on the 6th, and the
    // date shown moves on by a day.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    const AppLocalizations& ru = texts(QLocale::Russian);
    EXPECT_EQ(DeviceSessionTexts::statusLine(&ru, false, "2025-03-05T23:30:00Z"), "Последний вход: 06.03.2025");
}

// Only the same day and the day before get a word of their own. Here that is 31 and 30 March,
// while 3 March is written out, with the month in the form the language uses inside a date, such
// as 'марта' in Russian.
TEST_F(AccountPagesTexts, DayLabelsInEveryLanguage)
{
    const QDate today(2025, 3, 31);
    struct Case {
        QLocale::Language language;
        const char* today;
        const char* yesterday;
        const char* older;
    };
    const Case cases[] = {
        {QLocale::English, "Today", "Yesterday", "3 March 2025"},
        {QLocale::Russian, "Сегодня", "Вчера", "3 марта 2025"},
        {QLocale::German, "Heute", "Gestern", "3 März 2025"},
        {QLocale::French, "Aujourd'hui", "Hier", "3 mars 2025"},
        {QLocale::Spanish, "Hoy", "Ayer", "3 marzo 2025"},
        {QLocale::Turkish, "Bugün", "Dün", "3 Mart 2025"},
    };
    for (const Case& c : cases) {
        const ConnectionHistoryTexts history(texts(c.language));
        EXPECT_EQ(history.dayLabel(today, today), QString::fromUtf8(c.today));
        EXPECT_EQ(history.dayLabel(today.addDays(-1), today), QString::fromUtf8(c.yesterday));
        EXPECT_EQ(history.dayLabel(QDate(2025, 3, 3), today), QString::fromUtf8(c.older));
    }
    // A day in the future is named by its date.
    const ConnectionHistoryTexts en(texts(QLocale::English));
    EXPECT_EQ(en.dayLabel(QDate(2025, 4, 1), today), "1 April 2025");
}

// The end of a period is its start plus the duration. 3725 seconds are 1 h 2 min 5 s, so 14:03
// ends at 15:05, and the seconds are dropped from both texts; 59 seconds therefore read as 0 min.
TEST_F(AccountPagesTexts, PeriodAndDurationTexts)
{
    const ConnectionHistoryTexts en(texts(QLocale::English));
    struct Case {
        const char* startedAt;
        bool isActive;
        qint64 duration;
        const char* period;
        const char* durationText;
    };
    // An active entry ends in 'Now' whatever its duration. A start that cannot be read empties the
    // period but leaves the duration, which does not depend on it, and a negative duration is
    // shown as 0 h 0 min.
    const Case cases[] = {
        {"2025-03-05T14:03:00Z", false, 3725, "5 Mar, 14:03 - 15:05", "1 h 2 min"},
        {"2025-03-05T14:03:00Z", false, 59, "5 Mar, 14:03 - 14:03", "0 h 0 min"},
        {"2025-03-05T14:03:00Z", true, 600, "5 Mar, 14:03 - Now", "Online: 0 h 10 min"},
        // No duration from the server: no end before the start, and no time.
        {"2025-03-05T14:03:00Z", false, -1, "5 Mar, 14:03 - —", "0 h 0 min"},
        // Any other value is used as it comes.
        {"2025-03-05T14:03:00Z", false, -120, "5 Mar, 14:03 - 14:01", "0 h 0 min"},
        {"", false, 60, "", "0 h 1 min"},
        {"not a date", false, 60, "", "0 h 1 min"},
    };
    for (const Case& c : cases) {
        ConnectionHistoryModel entry;
        entry.startedAt = QString::fromLatin1(c.startedAt);
        entry.isActive = c.isActive;
        entry.durationSeconds = c.duration;
        EXPECT_EQ(en.periodText(entry), QString::fromUtf8(c.period)) << c.startedAt << " " << c.duration;
        EXPECT_EQ(en.durationText(entry), QString::fromUtf8(c.durationText)) << c.duration;
    }

    const ConnectionHistoryTexts ru(texts(QLocale::Russian));
    ConnectionHistoryModel running;
    running.startedAt = QStringLiteral("2025-03-05T14:03:00Z");
    running.isActive = true;
    running.durationSeconds = 3725;
    EXPECT_EQ(ru.durationText(running), "В сети: 1 ч 2 мин");
    // Only the ending is compared, so the check does not depend on how Russian abbreviates the
    // month.
    EXPECT_TRUE(ru.periodText(running).endsWith(" - Сейчас"));
}

// Label, colour and flag are compared together, because no single one tells the states apart:
// active and successful share the green and differ in the flag, while pending and unknown share
// the grey and differ in the label.
TEST_F(AccountPagesTexts, StatusLooks)
{
    const ConnectionHistoryTexts en(texts(QLocale::English));
    using S = ConnectionHistoryStatus;
    using Look = ConnectionHistoryTexts::StatusLook;
    EXPECT_EQ(en.status(S::active), (Look{"Active", QColor::fromRgba(0xFF60C37F), false}));
    EXPECT_EQ(en.status(S::success), (Look{"Successful", QColor::fromRgba(0xFF60C37F), true}));
    EXPECT_EQ(en.status(S::problem), (Look{"Problem", QColor::fromRgba(0xFFFC605B), false}));
    EXPECT_EQ(en.status(S::pending), (Look{"Checking", QColor::fromRgba(0xFF7C7F90), false}));
    EXPECT_EQ(en.status(S::unknown), (Look{QStringLiteral("—"), QColor::fromRgba(0xFF7C7F90), false}));
}

// --- period picker ---

using Calendar = ConnectionHistoryCalendar;

// Stands in for today with a fixed day, 20 March 2025, itself still selectable, so the results do
// not depend on when the tests run.
const Calendar::Selectable upToToday = [](QDate day) { return day <= QDate(2025, 3, 20); };

// Weeks start on Monday, and the offset is the number of neighbouring days before the 1st. March
// 2026 starts on a Sunday: 6 + 31 = 37 cells need 6 rows, and the 42 cells end on 5 April. The day
// within the month passed in does not matter, as 14 February and 31 December show.
TEST(ConnectionHistoryCalendarTest, MonthGrids)
{
    struct Case {
        QDate month;
        int offset;
        int days;
        int rows;
        QDate firstCell;
        QDate lastCell;
    };
    const Case cases[] = {
        // Non-leap February starting on a Monday: exactly 4 rows, no neighbouring days.
        {QDate(2027, 2, 14), 0, 28, 4, QDate(2027, 2, 1), QDate(2027, 2, 28)},
        // A 31-day month starting on a Sunday needs 6 rows.
        {QDate(2026, 3, 1), 6, 31, 6, QDate(2026, 2, 23), QDate(2026, 4, 5)},
        // Across the year's end.
        {QDate(2024, 12, 31), 6, 31, 6, QDate(2024, 11, 25), QDate(2025, 1, 5)},
        {QDate(2024, 2, 29), 3, 29, 5, QDate(2024, 1, 29), QDate(2024, 3, 3)},
    };
    // Everything is selectable and no range is picked, so only the layout of the grid is under
    // test.
    const auto all = [](QDate) { return true; };
    for (const Case& c : cases) {
        const Calendar::Month m = Calendar::month(c.month, all, std::nullopt, std::nullopt);
        EXPECT_EQ(m.offset, c.offset) << c.month.toString().toStdString();
        EXPECT_EQ(m.days, c.days);
        EXPECT_EQ(m.rows, c.rows);
        // Stops the test on a wrong size, since taking the first and last cell of an empty list is
        // not allowed.
        ASSERT_EQ(m.cells.size(), c.rows * 7);
        EXPECT_EQ(m.cells.first().day, c.firstCell);
        EXPECT_EQ(m.cells.last().day, c.lastCell);
        for (const auto& cell : m.cells) {
            EXPECT_EQ(cell.outside, cell.day.month() != c.month.month()) << cell.day.toString().toStdString();
        }
    }
}

TEST(ConnectionHistoryCalendarTest, TheRangeBandOfFourToTenMarch)
{
    const std::optional<QDate> s = QDate(2025, 3, 4);
    const std::optional<QDate> e = QDate(2025, 3, 10);
    const Calendar::Month m = Calendar::month(QDate(2025, 3, 1), upToToday, s, e);
    // Finds a day of March by its number. Neighbouring days must be skipped, because this grid
    // runs on to 6 April and holds the numbers 1 to 6 twice.
    const auto at = [&](int day) {
        for (const auto& cell : m.cells) {
            if (!cell.outside && cell.day.day() == day) {
                return cell;
            }
        }
        return Calendar::Cell{};
    };
    struct Case {
        int day;
        bool endpoint, inRange, band, roundLeft, roundRight;
    };
    // The two ends carry the band but do not count as in range; only the days between them do. The
    // band is rounded at its ends and also where a week breaks it, so 4 to 9 March form one piece
    // and 10 March another.
    const Case cases[] = {
        {3, false, false, false, false, false},
        {4, true, false, true, true, false},    // the start: rounded on its left
        {5, false, true, true, false, false},
        {8, false, true, true, false, false},
        {9, false, true, true, false, true},    // Sunday: the first piece ends rounded
        {10, true, false, true, true, true},    // Monday and the end: a piece of its own
        {11, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Calendar::Cell cell = at(c.day);
        EXPECT_EQ(cell.endpoint, c.endpoint) << c.day;
        EXPECT_EQ(cell.inRange, c.inRange) << c.day;
        EXPECT_EQ(cell.band, c.band) << c.day;
        EXPECT_EQ(cell.roundLeft, c.roundLeft) << c.day;
        EXPECT_EQ(cell.roundRight, c.roundRight) << c.day;
    }
}

TEST(ConnectionHistoryCalendarTest, NeighbourAndFutureDaysAreNeverHighlighted)
{
    // February 2025's grid shows 3 March (a neighbour); the picked start is that day.
    const std::optional<QDate> s = QDate(2025, 3, 2);
    // The end lies past the last selectable day, so the range covers days that must stay plain.
    const std::optional<QDate> e = QDate(2025, 3, 25);
    // 1 February 2025 is a Saturday, so the grid has 5 + 28 days and fills up to 35 cells with 1
    // and 2 March. Its last cell is thus the picked start, yet as a neighbour it must show neither
    // an endpoint nor a band.
    const Calendar::Month february = Calendar::month(QDate(2025, 2, 1), upToToday, s, e);
    for (const auto& cell : february.cells) {
        if (cell.outside) {
            EXPECT_FALSE(cell.tappable());
            EXPECT_FALSE(cell.endpoint || cell.band) << cell.day.toString().toStdString();
        }
    }
    const Calendar::Month march = Calendar::month(QDate(2025, 3, 1), upToToday, s, e);
    for (const auto& cell : march.cells) {
        // These are 21 to 31 March and the April days that fill the last row. The picked end, 25
        // March, is among them and still must not be marked.
        if (cell.day > QDate(2025, 3, 20)) {
            EXPECT_TRUE(cell.disabled);
            EXPECT_FALSE(cell.endpoint || cell.band) << cell.day.toString().toStdString();
        }
    }
    // A one-day range: both ends on one cell, rounded on both sides.
    const Calendar::Cell single = Calendar::cell(QDate(2025, 3, 12), false, false, QDate(2025, 3, 12), QDate(2025, 3, 12));
    // The band needs both ends, even when they are the same day; that one cell is then a complete
    // piece.
    EXPECT_TRUE(single.endpoint && single.band && single.roundLeft && single.roundRight);
    // Only a start: the gold box, no band.
    const Calendar::Cell start = Calendar::cell(QDate(2025, 3, 12), false, false, QDate(2025, 3, 12), std::nullopt);
    EXPECT_TRUE(start.endpoint);
    EXPECT_FALSE(start.band);
}

// The months come newest first, each as its first day, whatever day is passed in. From February
// 2025, index 3 is November 2024 and index 12 is February 2024, so the same month a year earlier
// is still on offer.
TEST(ConnectionHistoryCalendarTest, ThirteenMonthsBackAcrossTheYear)
{
    const QList<QDate> months = Calendar::offeredMonths(QDate(2025, 2, 15));
    ASSERT_EQ(months.size(), 13);
    EXPECT_EQ(months.first(), QDate(2025, 2, 1));
    EXPECT_EQ(months[3], QDate(2024, 11, 1));
    EXPECT_EQ(months.last(), QDate(2024, 2, 1));
}

TEST(ConnectionHistoryCalendarTest, TitlesWeekdaysAndLabel)
{
    const QLocale en(QLocale::English);
    const QLocale ru(QLocale::Russian);
    EXPECT_EQ(Calendar::monthTitle(QDate(2025, 3, 1), en), "March 2025");
    // The stand-alone form, not the "of March" form of a full date.
    EXPECT_EQ(Calendar::monthTitle(QDate(2025, 3, 1), ru), "Март 2025");
    // Upper case and starting with Monday, in step with the columns of the month grid.
    EXPECT_EQ(Calendar::weekdayNames(en), (QStringList{"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"}));
    EXPECT_EQ(Calendar::weekdayNames(ru).first(), "ПН");
    // The label follows what has been picked so far: a dash for nothing, a single date for a start
    // alone, and both dates once the end is there, even when they are the same day.
    EXPECT_EQ(Calendar::periodLabel(std::nullopt, std::nullopt, en), QStringLiteral("—"));
    EXPECT_EQ(Calendar::periodLabel(QDate(2025, 3, 4), std::nullopt, en), "4 Mar 2025");
    EXPECT_EQ(Calendar::periodLabel(QDate(2025, 3, 4), QDate(2025, 3, 10), en), "4 Mar 2025 - 10 Mar 2025");
    EXPECT_EQ(Calendar::periodLabel(QDate(2025, 3, 4), QDate(2025, 3, 4), en), "4 Mar 2025 - 4 Mar 2025");
}

}  // namespace
