/*
 * Serves a QML text input to assistive tools: its state, text, selection, caret, geometry and a
 * focus action. The input is reached as a plain QQuickItem, so reads and writes go by property and
 * method name. Text leaves through visibleText(), which asks isObscured() and swaps typed
 * characters for mask characters one for one, so an offset means the same place in both. Nothing
 * is cached: a call reads the input afresh, after checking that the item still exists.
 */
#include "tavix_app/app/common_ui/text_input_accessible.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

namespace tavix {

namespace {

// QQuickTextInput::EchoMode::Normal
constexpr int normalEcho = 0;

}  // namespace

// A missing item counts as obscured, as does any echo mode but the normal one, so doubt ends in
// hiding the text.
bool TextInputAccessible::isObscured() const
{
    QQuickItem* self = item();
    return !self || self->property("echoMode").toInt() != normalEcho;
}

QString TextInputAccessible::visibleText() const
{
    QQuickItem* self = item();
    if (!self)
        return {};
    const QString typed = self->property("text").toString();
    if (!isObscured())
        return typed;
    // Built from the length alone, never from what the input displays: a mask delay would show
    // the last typed character there for a moment.
    QString mask = self->property("passwordCharacter").toString();
    if (mask.isEmpty())
        mask = QStringLiteral("*");
    // left(1) keeps the result as long as the typed text even if the property holds several
    // characters: "abc" gives "***". A longer mask would shift the offsets and the character
    // count.
    return mask.left(1).repeated(typed.size());
}

QAccessible::Role TextInputAccessible::role() const
{
    return QAccessible::EditableText;
}

// Refines the base state. With the item gone the result is read-only and a password edit, in line
// with isObscured().
QAccessible::State TextInputAccessible::state() const
{
    QAccessible::State state = QuickItemAccessible::state();
    QQuickItem* self = item();
    state.editable = self && !self->property("readOnly").toBool();
    state.readOnly = !state.editable;
    state.passwordEdit = isObscured();
    state.focusable = true;
    state.selectableText = !isObscured();
    return state;
}

QString TextInputAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return visibleText();
    return QuickItemAccessible::text(type);
}

// The casts matter: each interface is a separate base with its own address, and the caller gets a
// bare void* that can't be adjusted later.
void* TextInputAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return QuickItemAccessible::interface_cast(type);
}

// Both offsets are zeroed first, so an index other than 0 or a missing item yields an empty range,
// not unset values.
void TextInputAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    QQuickItem* self = item();
    if (selectionIndex == 0 && self) {
        *startOffset = self->property("selectionStart").toInt();
        *endOffset = self->property("selectionEnd").toInt();
    }
}

// Equal ends, such as 4 and 4, mean a caret without a selection.
int TextInputAccessible::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return start != end ? 1 : 0;
}

// Index 0 is the only selection, so adding one replaces what was selected.
void TextInputAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextInputAccessible::removeSelection(int selectionIndex)
{
    if (QQuickItem* self = item(); self && selectionIndex == 0)
        QMetaObject::invokeMethod(self, "deselect");
}

void TextInputAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (QQuickItem* self = item(); self && selectionIndex == 0)
        QMetaObject::invokeMethod(self, "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
}

int TextInputAccessible::cursorPosition() const
{
    QQuickItem* self = item();
    return self ? self->property("cursorPosition").toInt() : 0;
}

// Clamped to 0 up to characterCount(), where the upper end is the place after the last character.
void TextInputAccessible::setCursorPosition(int position)
{
    if (QQuickItem* self = item())
        self->setProperty("cursorPosition", qBound(0, position, characterCount()));
}

// A negative end means up to the end of the text: for "hello", (2, -1) gives "llo". An end before
// the start is raised to it, so (3, 1) gives an empty string.
QString TextInputAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = visibleText();
    const int start = qBound(0, startOffset, int(shown.size()));
    const int end = endOffset < 0 ? int(shown.size()) : qBound(start, endOffset, int(shown.size()));
    return shown.mid(start, end - start);
}

int TextInputAccessible::characterCount() const
{
    return int(visibleText().size());
}

// The width is the distance to the next caret position: carets at x 10 and 18 give 8. It is at
// least 1, so the rectangle never collapses.
QRect TextInputAccessible::characterRect(int offset) const
{
    QQuickItem* self = item();
    if (!self || !isShown())
        return {};
    QRectF local;
    QMetaObject::invokeMethod(self, "positionToRectangle", Q_RETURN_ARG(QRectF, local), Q_ARG(int, offset));
    const QRectF next = [&] {
        QRectF after;
        QMetaObject::invokeMethod(self, "positionToRectangle", Q_RETURN_ARG(QRectF, after), Q_ARG(int, offset + 1));
        return after;
    }();
    local.setWidth(qMax<qreal>(1, next.x() - local.x()));
    const QRectF scene = self->mapRectToScene(local);
    return {self->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

// Returns the last position whose caret is not right of the point; the height is ignored. With
// carets at 0, 8, 16 and 24, x = 10 gives 1, x = 30 gives 3, and a point left of the text gives 0.
// An input that isn't shown gives -1.
int TextInputAccessible::offsetAtPoint(const QPoint& point) const
{
    QQuickItem* self = item();
    if (!self || !isShown())
        return -1;
    const qreal x = self->mapFromScene(self->window()->mapFromGlobal(point)).x();
    // The input's own positionAt() is callable from QML only: walk the caret positions instead.
    const int count = characterCount();
    int offset = 0;
    for (int position = 1; position <= count; ++position) {
        QRectF caret;
        QMetaObject::invokeMethod(self, "positionToRectangle", Q_RETURN_ARG(QRectF, caret), Q_ARG(int, position));
        if (caret.x() > x)
            break;
        offset = position;
    }
    return offset;
}

void TextInputAccessible::scrollToSubstring(int startIndex, int)
{
    setCursorPosition(startIndex);
}

// Reports an empty run at the offset, with no attributes.
QString TextInputAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QStringList TextInputAccessible::actionNames() const
{
    return {setFocusAction()};
}

void TextInputAccessible::doAction(const QString& actionName)
{
    if (QQuickItem* self = item(); self && isShown() && actionName == setFocusAction())
        self->forceActiveFocus(Qt::OtherFocusReason);
}

QStringList TextInputAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

}  // namespace tavix
