#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace tavix {

// Compact JSON of any value, bare scalars included (QJsonDocument writes only containers).
QByteArray compactJson(const QJsonValue& value);
// A text as itself, any other value as compact JSON.
QString jsonValueText(const QJsonValue& value);

}  // namespace tavix
