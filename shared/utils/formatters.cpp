/*
 * Turns ISO-8601 text into QDateTime values and formats dates, prices, sizes and words for
 * display. The date functions share parseIso, which tries a direct reader for the common form and
 * falls back to a regular expression for the rest. Both readers report whether a zone was given,
 * and the public functions decide what a missing zone means. Unreadable date text comes back as an
 * empty optional or an empty string, not as an exception.
 */
#include "shared/utils/formatters.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tavix {

namespace {

// The moment is in UTC when zoned is true and in local time when it is false.
struct IsoParse {
    QDateTime moment;
    bool zoned = false;
};

// Only 0 to 9 pass, because number() computes on character codes; QChar::isDigit would let digits
// of other scripts through.
bool asciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int number(QStringView digits)
{
    // Callers pass at most four checked digits, so the value cannot overflow.
    int value = 0;
    for (const QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The form servers send ("2024-05-01T10:00:00Z", with a space for the T, without seconds, with a
// fraction or an offset) read directly: long lists parse thousands of these. Empty for any other
// text, which the pattern then reads.
std::optional<IsoParse> parseCommonIso(QStringView text)
{
    // The length test comes first and keeps the fixed offsets in bounds: "2024-05-01T10:00" has
    // exactly 16 characters.
    if (text.size() < 16 || !asciiDigits(text.sliced(0, 4)) || text[4] != u'-' || !asciiDigits(text.sliced(5, 2))
        || text[7] != u'-' || !asciiDigits(text.sliced(8, 2)) || (text[10] != u'T' && text[10] != u' ')
        || !asciiDigits(text.sliced(11, 2)) || text[13] != u':' || !asciiDigits(text.sliced(14, 2))) {
        return std::nullopt;
    }
    qsizetype at = 16;
    int second = 0;
    int millis = 0;
    if (at < text.size() && text[at] == u':') {
        if (at + 3 > text.size() || !asciiDigits(text.sliced(at + 1, 2))) {
            return std::nullopt;
        }
        second = number(text.sliced(at + 1, 2));
        at += 3;
        if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
            const qsizetype start = ++at;
            while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
                ++at;
            }
            if (at == start) {
                return std::nullopt;
            }
            // Milliseconds from the first three digits, as "5" is 500.
            const QStringView digits = text.sliced(start, std::min<qsizetype>(at - start, 3));
            // Further digits are cut, not rounded: "25" gives 250 and "1239" gives 123.
            millis = number(digits) * (digits.size() == 1 ? 100 : digits.size() == 2 ? 10 : 1);
        }
    }
    bool zoned = false;
    int offsetSeconds = 0;
    const QStringView zone = text.sliced(at);
    if (zone == u"Z" || zone == u"z") {
        zoned = true;
    } else if (!zone.isEmpty()) {
        // Accepts "+0300" with five characters and "+03:00" with six; an hour-only "+03" is left
        // to the pattern.
        const bool colon = zone.size() == 6 && zone[3] == u':';
        if ((zone[0] != u'+' && zone[0] != u'-') || (zone.size() != 5 && !colon) || !asciiDigits(zone.sliced(1, 2))
            || !asciiDigits(zone.sliced(colon ? 4 : 3, 2))) {
            return std::nullopt;
        }
        zoned = true;
        offsetSeconds = number(zone.sliced(1, 2)) * 3600 + number(zone.sliced(colon ? 4 : 3, 2)) * 60;
        if (zone[0] == u'-') {
            offsetSeconds = -offsetSeconds;
        }
    }
    const QDate date(number(text.sliced(0, 4)), number(text.sliced(5, 2)), number(text.sliced(8, 2)));
    const QTime time(number(text.sliced(11, 2)), number(text.sliced(14, 2)), second, millis);
    // The checks above look at shape only, so QDate and QTime have to refuse 2024-02-30 or 25:00.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    if (!zoned) {
        return IsoParse{QDateTime(date, time, Qt::LocalTime), false};
    }
    // The offset is taken off to reach UTC: 10:00 at +03:00 loses 10800 seconds and becomes 07:00.
    return IsoParse{QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds), true};
}

// Whether the text ends in a zone designator: "Z" or an offset of hours and minutes.
bool endsWithZone(QStringView text)
{
    if (text.endsWith(u'Z', Qt::CaseInsensitive)) {
        return true;
    }
    const auto digits = [](QStringView part) { return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }); };
    for (const qsizetype size : {5, 6}) {
        if (text.size() < size) {
            continue;
        }
        // Sign and colon must sit at fixed places, so the date "2024-05-01" is not taken for an
        // offset: its last six characters, "-05-01", have a hyphen where the colon belongs.
        const QStringView tail = text.last(size);
        if ((tail[0] == u'+' || tail[0] == u'-') && digits(tail.sliced(1, 2)) && (size == 5 || tail[3] == u':')
            && digits(tail.last(2))) {
            return true;
        }
    }
    return false;
}

std::optional<IsoParse> parseIso(const QString& text)
{
    if (std::optional<IsoParse> common = parseCommonIso(text)) {
        return common;
    }
    // Groups 1 to 3 hold the date, 4 to 7 the time, 8 the whole zone, and 9 to 11 the offset's
    // sign, hours and minutes. The closing \z refuses a trailing newline, which $ would allow.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?\z)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    const QDate date(year, month, day);
    if (!date.isValid()) {
        return std::nullopt;
    }
    // Groups that took no part in the match are empty, so a bare date means midnight.
    const int hour = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
    const int minute = match.captured(5).isEmpty() ? 0 : match.captured(5).toInt();
    const int second = match.captured(6).isEmpty() ? 0 : match.captured(6).toInt();
    int millis = 0;
    if (!match.captured(7).isEmpty()) {
        millis = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    }
    const QTime time(hour, minute, second, millis);
    if (!time.isValid()) {
        return std::nullopt;
    }
    if (match.captured(8).isEmpty()) {
        return IsoParse{QDateTime(date, time, Qt::LocalTime), false};
    }
    int offsetSeconds = 0;
    // A zone without a sign is Z, with offset 0. For "+03" group 11 is empty and counts as 0
    // minutes.
    if (!match.captured(9).isEmpty()) {
        offsetSeconds = match.captured(10).toInt() * 3600 + match.captured(11).toInt() * 60;
        if (match.captured(9) == QLatin1String("-")) {
            offsetSeconds = -offsetSeconds;
        }
    }
    return IsoParse{QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds), true};
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    const auto parsed = parseIso(text);
    return parsed ? std::optional<QDateTime>(parsed->moment) : std::nullopt;
}

std::optional<QDateTime> parseZonedIsoDateTime(const QString& text)
{
    const auto parsed = parseIso(text);
    if (!parsed || !parsed->zoned) {
        return std::nullopt;
    }
    return parsed->moment;
}

std::optional<QDateTime> tryParseISODateToLocal(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Has to happen before parsing, since the parser would read a zone-less text as local time.
    if (!endsWithZone(trimmed)) {
        trimmed += QLatin1Char('Z');
    }
    const auto parsed = parseIsoDateTime(trimmed);
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->toLocalTime();
}

QString formatISODate(const QString& text)
{
    const auto parsed = parseIsoDateTime(text);
    if (!parsed) {
        return {};
    }
    return parsed->toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString calculationResultAmount(int discountPercent, double price)
{
    if (discountPercent == 0) {
        return {};
    }
    // 15 percent off 200 is 200 * 85 / 100, shown as "170.00".
    return QString::number(price * (100 - discountPercent) / 100.0, 'f', 2);
}

QString roundingFloatNumber(double value)
{
    // Tests the value before rounding: 3.0 gives "3", but 2.04 is not whole and gives "2.0".
    if (std::fmod(value, 1.0) == 0.0) {
        return QString::number(static_cast<qint64>(value));
    }
    return QString::number(value, 'f', 1);
}

QString formatTrafficMegabytes(qint64 bytes)
{
    return roundingFloatNumber(static_cast<double>(bytes) / 1048576.0);
}

QString capitalizeFirstLetter(const QString& text)
{
    if (text.isEmpty()) {
        return text;
    }
    return text.left(1).toUpper() + text.mid(1);
}

}  // namespace tavix
