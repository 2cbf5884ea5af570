#pragma once

#include "tavix_app/app/common_ui/quick_item_accessible.h"

namespace tavix {

class InkWellItem;

// The accessible side of a kit control (its tap area, CustomInkWell): role, name and states come
// from the control itself; it also says when the control is disabled or busy, and its press
// action is offered only while a tap would act. The press runs the item's
// `Accessible.onPressAction`, which the kit wires to the tap's own handler.

class AccessibleControl : public QuickItemAccessible, public QAccessibleActionInterface {
public:
    explicit AccessibleControl(InkWellItem* control);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    InkWellItem* control() const;
    bool acts() const;
};

}  // namespace tavix
