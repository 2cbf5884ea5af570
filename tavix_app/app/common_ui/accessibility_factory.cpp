/*
 * Chooses the accessible interface for InkWellItem controls and Qt Quick text inputs that carry
 * Accessible properties. For anything else it returns null, which lets Qt go on to its other
 * factories.
 */
#include "tavix_app/app/common_ui/accessibility_factory.h"

#include "tavix_app/app/common_ui/accessible_control.h"
#include "tavix_app/app/common_ui/ink_well_item.h"
#include "tavix_app/app/common_ui/text_input_accessible.h"

#include <QAccessible>
#include <QQuickItem>

namespace tavix {

namespace {

// The attached type is private to Qt Quick, so it is recognised by class name among the object's
// direct children.
bool hasAccessibleAttached(const QObject* object)
{
    for (const QObject* child : object->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return true;
    }
    return false;
}

QAccessibleInterface* tavixAccessibleFactory(const QString& className, QObject* object)
{
    // Asked once per class up the object's hierarchy: decide at its own class only.
    if (!object || !object->isQuickItemType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* item = static_cast<QQuickItem*>(object);
    if (!hasAccessibleAttached(item))
        return nullptr;
    if (auto* control = qobject_cast<InkWellItem*>(item))
        return new AccessibleControl(control);
    // Also matches by name because the class is private; inherits() accepts subclasses too.
    if (item->inherits("QQuickTextInput"))
        return new TextInputAccessible(item);
    return nullptr;
}

}  // namespace

void installAccessibilityFactory()
{
    QAccessible::installFactory(&tavixAccessibleFactory);
}

}  // namespace tavix
