#pragma once

#include <QJsonObject>
#include <QString>

namespace tavix {

// Masks secrets before a client-log record is stored: members whose names speak of tokens,
// passwords, authorization or the subscription link, bearer credentials and secret query
// parameters inside texts. Applied to every record, so no producer can leak one by mistake.
QJsonObject redactClientLogData(const QJsonObject& data);
QString redactClientLogText(const QString& text);

}  // namespace tavix
