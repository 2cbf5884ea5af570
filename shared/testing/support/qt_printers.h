/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stand in the global
 * namespace, where Qt declares its types by default.
 */
#pragma once

// GoogleTest printers for Qt values, so failures show text instead of bytes.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <ostream>

// The quotes make an empty string and outer spaces visible.
inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}

// Milliseconds are printed so that two times differing by less than a second don't look equal.
inline void PrintTo(const QDateTime& value, std::ostream* os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QJsonObject& value, std::ostream* os)
{
    *os << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}
