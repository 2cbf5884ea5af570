#pragma once

#include <QLatin1StringView>
#include <QVariantMap>

class QObject;
class QQuickItem;

namespace tavix {

// Makes one of the kit's parts that a control creates only when first needed (its hover overlay,
// its focus ring, a card's optional parts): the `type` of the Tavix module, with the initial
// properties given (its required ones among them), owned by `owner`, in `owner`'s QML context,
// and shown in `parentItem` when one is given. One component per part type and engine, kept by
// the engine. Null, with a warning, when the part cannot be made.
QQuickItem* makeKitPart(QObject* owner, QLatin1StringView type, const QVariantMap& initial, QQuickItem* parentItem);

}  // namespace tavix
