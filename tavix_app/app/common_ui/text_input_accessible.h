#pragma once

#include "tavix_app/app/common_ui/quick_item_accessible.h"

namespace tavix {

// The accessible side of our text inputs. While an input hides what is typed (a password field),
// every text it gives out is the mask the screen shows, one mask character per typed one, so no
// typed character leaves the field through the tree; otherwise it reads as the text shown. Its
// name is its `Accessible.name` (the field's hint). Every input gets it, whatever its echo mode
// when the tree first asks: a field may hide its text later.
class TextInputAccessible : public QuickItemAccessible,
                                public QAccessibleTextInterface,
                                public QAccessibleActionInterface {
public:
    using QuickItemAccessible::QuickItemAccessible;

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Whether the input hides what is typed right now.
    bool isObscured() const;

private:
    QString visibleText() const;
};

}  // namespace tavix
