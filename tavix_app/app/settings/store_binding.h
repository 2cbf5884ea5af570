#pragma once

#include <QObject>
#include <QPointer>

namespace tavix {

// A QML-set `store` property: takes the new store if it is one of T, and cuts every connection the
// receiver held to the old one. False when nothing changed, so the caller neither reconnects nor
// announces the change.
template <class T>
bool rebindStore(QPointer<T>& slot, QObject* candidate, QObject* receiver)
{
    auto* typed = qobject_cast<T*>(candidate);
    if (typed == slot) {
        return false;
    }
    if (slot) {
        QObject::disconnect(slot, nullptr, receiver, nullptr);
    }
    slot = typed;
    return true;
}

}  // namespace tavix
