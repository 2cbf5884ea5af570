#include "domain/src/entity/device_session_model.h"

#include <QStringList>

namespace tavix {

QString DeviceSessionModel::title() const
{
    QStringList kept;
    for (const QString& text : {deviceType, platform, browser}) {
        // Blank texts are dropped; duplicates compare untrimmed, the first stays.
        if (!text.trimmed().isEmpty() && !kept.contains(text)) {
            kept << text;
        }
    }
    return kept.join(QLatin1Char(' '));
}

}  // namespace tavix
