#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>

namespace tavix {

// Reports any change that an observed store announces: every property's notify signal and every
// change of an observed list model. The screens' models recompute on it. The changes of one store
// action are reported once, when the action has published all of them.
class StoreObserver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void observe(QObject* store);
    void observeModel(QAbstractItemModel* model);
    // Stops observing one source.
    void forget(QObject* source);

    // Puts a store of the slot's type (or none) in the slot, observing it instead of the old one;
    // false when it is already there.
    template <typename T>
    bool replace(QPointer<T>& slot, QObject* store)
    {
        if (store == slot) {
            return false;
        }
        forget(slot);
        slot = qobject_cast<T*>(store);
        observe(slot);
        return true;
    }

signals:
    void changed();

private slots:
    void onSourceChanged();
};

}  // namespace tavix
