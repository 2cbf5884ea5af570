#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavix {

// ISO-8601 text to local time; zone-less texts count as UTC. None for anything unreadable.
std::optional<QDateTime> tryParseISODateToLocal(const QString& text);

// ISO-8601 text (zone-less counts as local time) as "dd.MM.yyyy HH:mm" in local time.
// Unreadable server text gives the empty text instead of failing into a screen.
QString formatISODate(const QString& text);

// The discounted amount with two decimals, or "" when there is no discount.
QString calculationResultAmount(int discountPercent, double price);

// Bytes as megabytes of 2^20 bytes, through roundingFloatNumber.
QString formatTrafficMegabytes(qint64 bytes);

// Whole values without decimals, others with one rounded decimal.
QString roundingFloatNumber(double value);

QString capitalizeFirstLetter(const QString& text);

// Reads the ISO-8601 syntax shared by the date helpers; a text without zone is local time.
// Empty when the text does not match or names no real date.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// The same syntax, but only date-times that carry a zone designator ("Z" or an offset); in UTC.
std::optional<QDateTime> parseZonedIsoDateTime(const QString& text);

}  // namespace tavix
