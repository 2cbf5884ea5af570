#include "tavix_app/app/common_ui/accessible_control.h"

#include <QQuickItem>

namespace tavix {

bool AccessibleControl::acts() const
{
    QQuickItem* self = item();
    return self && self->isEnabled() && self->property("isEnabled").toBool() && !self->property("busy").toBool();
}

QAccessible::State AccessibleControl::state() const
{
    QAccessible::State state = QuickItemAccessible::state();
    QQuickItem* self = item();
    if (!self)
        return state;
    state.busy = self->property("busy").toBool();
    state.disabled = !self->isEnabled() || !self->property("isEnabled").toBool();
    return state;
}

void* AccessibleControl::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return QuickItemAccessible::interface_cast(type);
}

QStringList AccessibleControl::actionNames() const
{
    QStringList names;
    if (acts())
        names << pressAction();
    if (state().focusable)
        names << setFocusAction();
    return names;
}

void AccessibleControl::doAction(const QString& actionName)
{
    QQuickItem* self = item();
    if (!self || !isShown())
        return;
    if (actionName == pressAction() && acts()) {
        if (QObject* properties = attached())
            QMetaObject::invokeMethod(properties, "pressAction");
    } else if (actionName == setFocusAction() && state().focusable) {
        self->forceActiveFocus(Qt::OtherFocusReason);
    }
}

QStringList AccessibleControl::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Return"), QStringLiteral("Space")};
    return {};
}

}  // namespace tavix
