#pragma once
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

namespace tavix::standin {

// Turns a result row (columns already named after their JSON keys) into a JSON object.
// SQLite has no boolean type, so the flag columns are named; columns holding JSON text are parsed.
struct RowJson {
    QSet<QString> flags;
    QSet<QString> jsonTexts;

    QJsonObject toObject(const QVariantMap& row) const;
};

}  // namespace tavix::standin
