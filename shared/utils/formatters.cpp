#include "shared/utils/formatters.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace tavix {

namespace {

struct IsoParse {
    QDateTime moment;
    bool zoned = false;
};

std::optional<IsoParse> parseIso(const QString& text)
{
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
    static const QRegularExpression zone(QStringLiteral(R"((Z|[+-]\d{2}:?\d{2})$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!zone.match(trimmed).hasMatch()) {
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
    return QString::number(price * (100 - discountPercent) / 100.0, 'f', 2);
}

QString roundingFloatNumber(double value)
{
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
