/*
 * Converts a row to JSON column by column, where the first rule that fits decides the type: null,
 * named flag, named JSON text, the variant's own number type, and plain text for the rest.
 */
#include "standins/service/src/core/row_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace tavix::standin {

QJsonObject RowJson::toObject(const QVariantMap& row) const
{
    QJsonObject object;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QVariant& value = it.value();
        // Tested first so that a null flag stays null instead of turning into false.
        if (value.isNull()) {
            object.insert(it.key(), QJsonValue::Null);
        } else if (flags.contains(it.key())) {
            object.insert(it.key(), value.toLongLong() != 0);
        } else if (jsonTexts.contains(it.key())) {
            const QJsonDocument document = QJsonDocument::fromJson(value.toByteArray());
            // Text that does not parse gives an empty document, so the member becomes {}.
            object.insert(it.key(), document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            object.insert(it.key(), value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            object.insert(it.key(), value.toDouble());
        } else {
            object.insert(it.key(), value.toString());
        }
    }
    return object;
}

}  // namespace tavix::standin
