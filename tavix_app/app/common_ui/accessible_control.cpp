/*
 * Answers assistive technology's questions about one InkWellItem by reading the item on each call,
 * with no copy of its state kept here. The same check decides whether the press is listed and
 * whether it runs, so a control that turns busy between the two ignores the press.
 */
#include "tavix_app/app/common_ui/accessible_control.h"

#include "tavix_app/app/common_ui/ink_well_item.h"

#include <QQuickItem>

namespace tavix {

AccessibleControl::AccessibleControl(InkWellItem* control) : QuickItemAccessible(control) {}

// The cast holds because the constructor accepts only an InkWellItem; callers check the result for
// null.
InkWellItem* AccessibleControl::control() const
{
    return static_cast<InkWellItem*>(item());
}

bool AccessibleControl::acts() const
{
    InkWellItem* self = control();
    // The control's own isEnabled() hides the QQuickItem one, hence the qualified call: both must
    // be true for a tap to act.
    return self && self->QQuickItem::isEnabled() && self->isEnabled() && !self->busy();
}

QAccessible::Role AccessibleControl::role() const
{
    InkWellItem* self = control();
    return self ? static_cast<QAccessible::Role>(self->accessibleRole()) : QAccessible::NoRole;
}

QString AccessibleControl::text(QAccessible::Text type) const
{
    InkWellItem* self = control();
    if (!self)
        return {};
    switch (type) {
    case QAccessible::Name:
        return self->accessibleName();
    case QAccessible::Description:
        return self->accessibleDescription();
    default:
        return {};
    }
}

QAccessible::State AccessibleControl::state() const
{
    QAccessible::State state = QuickItemAccessible::state();
    InkWellItem* self = control();
    if (!self)
        return state;
    state.focusable = self->activeFocusOnTab() || self->focusable();
    state.checkable = self->checkable();
    state.checked = self->checked();
    state.selected = self->selected();
    state.busy = self->busy();
    // Busy is left out here: a busy control is reported as busy, not disabled, though acts()
    // refuses its press.
    state.disabled = !self->QQuickItem::isEnabled() || !self->isEnabled();
    return state;
}

void* AccessibleControl::interface_cast(QAccessible::InterfaceType type)
{
    // The caller gets a bare void*, so the cast must first select the action base; with two base
    // classes its address can differ from this.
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
    // Conditions are checked again here because the item may have been hidden or changed since the
    // actions were listed.
    if (!self || !isShown())
        return;
    if (actionName == pressAction() && acts()) {
        // The press is invoked by name on the attached object; without one it does nothing.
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
