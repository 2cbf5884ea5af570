#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace tavix {

// A text as itself, any other value as compact JSON.
QString jsonValueText(const QJsonValue& value);

}  // namespace tavix
