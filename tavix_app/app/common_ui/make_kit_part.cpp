/*
 * Builds a QML item from C++ in two phases: creation begins, the item gets its owner, visual
 * parent and initial values, and then its bindings run. The component is looked up by object name
 * among the engine's direct children, so a later request for the same type skips compiling it
 * again.
 */
#include "tavix_app/app/common_ui/make_kit_part.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace tavix {

QQuickItem* makeKitPart(QObject* owner, QLatin1StringView type, const QVariantMap& initial, QQuickItem* parentItem)
{
    QQmlEngine* engine = qmlEngine(owner);
    if (engine == nullptr)
        return nullptr;
    const QString name = QStringLiteral("tavix_kit_part_") + type;
    auto* component = engine->findChild<QQmlComponent*>(name, Qt::FindDirectChildrenOnly);
    if (component == nullptr) {
        component = new QQmlComponent(engine, engine);
        component->setObjectName(name);
        component->setData(QByteArray("import Tavix\n") + QByteArray(type.data(), type.size()) + " {}", QUrl());
    }
    QQmlContext* context = qmlContext(owner);
    QObject* made = component->beginCreate(context ? context : engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    if (item == nullptr) {
        qWarning("Kit part %s: %s", type.data(), qPrintable(component->errorString()));
        // A creation that has begun must be completed before the object is deleted, even though
        // its root is not a QQuickItem.
        if (made)
            component->completeCreate();
        delete made;
        return nullptr;
    }
    item->setParent(owner);
    // In place before its bindings first run, as a part created in QML is.
    if (parentItem)
        item->setParentItem(parentItem);
    // Required properties have to be set before completeCreate().
    component->setInitialProperties(item, initial);
    component->completeCreate();
    return item;
}

}  // namespace tavix
