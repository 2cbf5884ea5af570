/*
 * Connects the signals of observed stores and list models to one private slot, which passes them
 * on as a single changed() signal. Stores are wired through their meta-object, so a newly declared
 * property with a notify signal is picked up without a change here.
 */
#include "tavix_app/app/home/store_observer.h"

#include "shared/state/action_scope.h"

#include <QMetaProperty>
#include <QPointer>

namespace tavix {

void StoreObserver::observe(QObject* store)
{
    if (store == nullptr) {
        return;
    }
    // Looked up by its signature text, so renaming the slot or giving it parameters must be
    // matched in this string.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onSourceChanged()"));
    const QMetaObject* meta = store->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) {
            // Several properties may share one notify signal; the unique connection keeps that
            // signal from calling the slot twice.
            connect(store, property.notifySignal(), this, slot, Qt::UniqueConnection);
        }
    }
    // QPointers to the store are already null when destroyed is emitted, so a recompute started by
    // it sees no store.
    connect(store, &QObject::destroyed, this, &StoreObserver::onSourceChanged, Qt::UniqueConnection);
}

void StoreObserver::observeModel(QAbstractItemModel* model)
{
    if (model == nullptr) {
        return;
    }
    connect(model, &QAbstractItemModel::modelReset, this, &StoreObserver::onSourceChanged, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::dataChanged, this, &StoreObserver::onSourceChanged, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::rowsInserted, this, &StoreObserver::onSourceChanged, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &StoreObserver::onSourceChanged, Qt::UniqueConnection);
}

void StoreObserver::forget(QObject* source)
{
    if (source != nullptr) {
        disconnect(source, nullptr, this, nullptr);
    }
}

void StoreObserver::onSourceChanged()
{
    // A store's action publishes its fields one by one: the page recomputes once, after the last.
    ActionScope::once(this, [observer = QPointer<StoreObserver>(this)]() {
        // The report may run later than the signal, when the observer could be gone.
        if (observer) {
            emit observer->changed();
        }
    });
}

}  // namespace tavix
