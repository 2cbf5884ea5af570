/*
 * Answers accessibility queries about a Qt Quick item by reading it live, with nothing cached.
 * Role, name, description and flags such as checked or pressed come from the item's attached
 * object, found among its children; visibility, focus and geometry come from the item and its
 * window. The item can be destroyed while this interface still exists, so a null item or attached
 * object leads to an empty answer.
 */
#include "tavix_app/app/common_ui/quick_item_accessible.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tavix {

namespace {

// The attached type is private to Qt, so it is recognised by its exact class name. When nothing
// matches, the item reports NoRole and empty texts.
QObject* accessibleAttachedOf(const QObject* item)
{
    if (!item)
        return nullptr;
    for (QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

}  // namespace

QuickItemAccessible::QuickItemAccessible(QQuickItem* item) : QAccessibleObject(item) {}

QQuickItem* QuickItemAccessible::item() const
{
    // object() turns null once the item is destroyed. The static cast holds because the
    // constructor accepts nothing but a QQuickItem.
    return static_cast<QQuickItem*>(object());
}

QObject* QuickItemAccessible::attached() const
{
    return accessibleAttachedOf(object());
}

bool QuickItemAccessible::attachedFlag(const char* name) const
{
    const QObject* properties = attached();
    // A property the attached object lacks reads as an invalid QVariant, which converts to false.
    return properties && properties->property(name).toBool();
}

QAccessibleInterface* QuickItemAccessible::parent() const
{
    QQuickItem* self = item();
    if (!self)
        return nullptr;
    QQuickWindow* window = self->window();
    // The nearest ancestor that is in the tree; items without accessible content are skipped, as
    // Qt Quick does when it lists children.
    for (QQuickItem* up = self->parentItem(); up; up = up->parentItem()) {
        // The content item stands for the window itself, so the walk ends here with the window's
        // interface.
        if (window && up == window->contentItem())
            return QAccessible::queryAccessibleInterface(window);
        if (QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(up))
            return candidate;
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

QAccessibleInterface* QuickItemAccessible::child(int) const
{
    return nullptr;
}

int QuickItemAccessible::childCount() const
{
    return 0;
}

int QuickItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* QuickItemAccessible::childAt(int, int) const
{
    return nullptr;
}

QWindow* QuickItemAccessible::window() const
{
    QQuickItem* self = item();
    return self ? self->window() : nullptr;
}

bool QuickItemAccessible::isShown() const
{
    QQuickItem* self = item();
    // isVisible() is already false under a hidden parent, so the ancestors need no walk of their
    // own.
    return self && self->window() && self->window()->isVisible() && self->isVisible()
           && !qFuzzyIsNull(self->opacity());
}

QRect QuickItemAccessible::rect() const
{
    QQuickItem* self = item();
    if (!isShown())
        return {};
    // isShown() has established that item and window exist. Scene coordinates are window
    // coordinates, which mapToGlobal() moves to the screen: a 40x20 item at scene (10, 5) in a
    // window at (100, 200) gives (110, 205), still 40x20.
    const QRectF scene = self->mapRectToScene(QRectF(0, 0, self->width(), self->height()));
    const QPoint topLeft = self->window()->mapToGlobal(scene.topLeft().toPoint());
    return {topLeft, scene.size().toSize()};
}

QAccessible::Role QuickItemAccessible::role() const
{
    const QObject* properties = attached();
    if (!properties)
        return QAccessible::NoRole;
    return static_cast<QAccessible::Role>(properties->property("role").toInt());
}

QAccessible::State QuickItemAccessible::state() const
{
    QAccessible::State state;
    QQuickItem* self = item();
    if (!self)
        return state;
    state.invisible = !isShown();
    state.disabled = !self->isEnabled();
    state.focusable = self->activeFocusOnTab() || attachedFlag("focusable");
    state.focused = self->hasActiveFocus();
    state.checkable = attachedFlag("checkable");
    state.checked = attachedFlag("checked");
    state.selected = attachedFlag("selected");
    state.selectable = attachedFlag("selectable");
    state.pressed = attachedFlag("pressed");
    state.passwordEdit = attachedFlag("passwordEdit");
    state.readOnly = attachedFlag("readOnly");
    return state;
}

QString QuickItemAccessible::text(QAccessible::Text type) const
{
    const QObject* properties = attached();
    if (!properties)
        return {};
    switch (type) {
    case QAccessible::Name:
        return properties->property("name").toString();
    case QAccessible::Description:
        return properties->property("description").toString();
    default:
        return {};
    }
}

}  // namespace tavix
