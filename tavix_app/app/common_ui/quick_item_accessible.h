#pragma once

#include <QAccessibleObject>
#include <QPointer>

class QQuickItem;

namespace tavix {

// What assistive technology reads of one Qt Quick item of ours: role, name and description from
// its `Accessible` properties, states from the item itself (hidden, disabled, focus), its place on
// the screen, and its accessible parent. A leaf: what it draws inside says nothing more.
class QuickItemAccessible : public QAccessibleObject {
public:
    explicit QuickItemAccessible(QQuickItem* item);

    QQuickItem* item() const;
    // The item's `Accessible` attached object, or null when it has none.
    QObject* attached() const;

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QWindow* window() const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    // Whether the item takes part: shown, in a shown window, not fully transparent.
    bool isShown() const;

protected:
    bool attachedFlag(const char* name) const;
};

}  // namespace tavix
