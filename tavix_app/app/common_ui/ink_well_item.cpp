/*
 * Turns taps, keys and the accessibility press action into one tapped signal, and keeps the values
 * that depend on the item's state in step with it. Pointer input takes one of two routes: if
 * completion finds both a hover and a tap handler among the children, their signals drive
 * followHandlers and activate; otherwise the item's own mouse events do the work. A setter that
 * can shift a dependent value takes a snapshot with derived() before it stores anything and hands
 * it to announce, which compares it with the new state and signals the differences. Handlers are
 * looked up only in componentComplete, so one added later is not followed.
 */
#include "tavix_app/app/common_ui/ink_well_item.h"

#include "tavix_app/app/common_ui/make_kit_part.h"
#include "tavix_app/resources/app_platform_config.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QStyleHints>

namespace tavix {

InkWellItem::InkWellItem(QQuickItem* parent) : QQuickItem(parent) {}

// A press shows the overlay without any hover, which is what an item with no handlers relies on.
// With a transparent overlay colour only the hover tint can show it: pressed but not hovered then
// gives false.
bool InkWellItem::overlayShown() const
{
    return m_type == 0 && isEnabled() && !m_busy && (m_hovered || m_pressed)
           && (m_overlayColor.alpha() > 0 || tinted());
}

InkWellItem::Derived InkWellItem::derived() const
{
    // The order must match the fields of Derived: most are neighbouring bools, so a swap would
    // compile and send the wrong signals.
    return {isEnabled(), showClickCursor(), tint(), overlayShown(), focusable(), tabStop(), focusRingRadius()};
}

// Emits the change signals of the values that follow others, and hands the new state on.
void InkWellItem::announce(const Derived& before)
{
    const Derived now = derived();
    // A change hidden by an explicit value ends here. With isEnabled set to false, for example, a
    // new hasOnTap leaves both snapshots equal and nothing is emitted.
    if (now == before)
        return;
    // The tab stop and the pointer state are handed on before the first signal, so a slot that
    // reads the item finds them up to date.
    if (now.tabStop != before.tabStop)
        setActiveFocusOnTab(now.tabStop);
    applyToPointer();
    if (now.isEnabled != before.isEnabled) {
        emit isEnabledChanged();
        QAccessible::State changed;
        // The flag names the state that changed, not its new value, so it is true when the item
        // becomes enabled as well.
        changed.disabled = true;
        announceStateToAccessibility(changed);
    }
    if (now.showClickCursor != before.showClickCursor)
        emit showClickCursorChanged();
    if (now.tint != before.tint)
        emit tintChanged();
    if (now.overlayShown != before.overlayShown) {
        emit overlayShownChanged();
        // Made on the first showing only; an overlay already set through setOverlayItem is kept.
        if (now.overlayShown && !m_overlayItem)
            setOverlayItem(makeKitPart(this, QLatin1StringView("InkOverlay"), {{QStringLiteral("control"), QVariant::fromValue<QQuickItem*>(this)}}, this));
    }
    if (now.focusable != before.focusable) {
        emit focusableChanged();
        QAccessible::State changed;
        changed.focusable = true;
        announceStateToAccessibility(changed);
    }
    if (now.tabStop != before.tabStop)
        emit tabStopChanged();
    if (now.focusRingRadius != before.focusRingRadius)
        emit focusRingRadiusChanged();
}

// What the item uses of Qt Quick's hover and tap handlers, looked up by name once: a list
// completes many of these items.
struct InkWellItem::HandlerApi {
    QMetaMethod hoveredChanged;
    QMetaProperty hovered;
    QMetaProperty cursorShape;
    QMetaProperty enabled;
    QMetaMethod pressedChanged;
    QMetaMethod tapped;
    QMetaProperty pressed;
    QMetaMethod follow;
    QMetaMethod activate;

    static const HandlerApi& of(const QObject* hover, const QObject* tap, const QObject* self)
    {
        // Filled by the first call; the arguments of later calls are not looked at. This holds as
        // long as every item has handlers of the same types, since the stored methods and
        // properties belong to those classes.
        static const HandlerApi api = [&] {
            const QMetaObject* h = hover->metaObject();
            const QMetaObject* t = tap->metaObject();
            const QMetaObject* s = self->metaObject();
            // Positional, so the entries must stay in the order of the fields above.
            return HandlerApi{
                h->method(h->indexOfSignal("hoveredChanged()")),
                h->property(h->indexOfProperty("hovered")),
                h->property(h->indexOfProperty("cursorShape")),
                h->property(h->indexOfProperty("enabled")),
                t->method(t->indexOfSignal("pressedChanged()")),
                t->method(t->indexOfSignal("tapped(QEventPoint,Qt::MouseButton)")),
                t->property(t->indexOfProperty("pressed")),
                s->method(s->indexOfSlot("followHandlers()")),
                s->method(s->indexOfMethod("activate()")),
            };
        }();
        return api;
    }
};

// With handlers, the enabled state goes to the tap handler and the cursor to the hover handler.
// Without them, the item's own accepted buttons and cursor carry both.
void InkWellItem::applyToPointer()
{
    const bool enabled = isEnabled();
    // The pointing hand wins over mouseCursor. An enabled item that turns busy falls back to
    // mouseCursor, unless showClickCursor was set explicitly.
    const auto shape = static_cast<Qt::CursorShape>(showClickCursor() ? int(Qt::PointingHandCursor) : m_mouseCursor);
    if (m_api) {
        m_api->enabled.write(m_tapHandler, enabled);
        m_api->cursorShape.write(m_hoverHandler, QVariant::fromValue(shape));
        return;
    }
    setAcceptedMouseButtons(enabled ? Qt::LeftButton : Qt::NoButton);
#if QT_CONFIG(cursor)
    setCursor(shape);
#endif
    if (!enabled && m_pressed) {
        // A press the control no longer takes ends without a tap.
        ungrabMouse();
        // Ungrabbing may already have cleared the press through mouseUngrabEvent, and this call
        // then returns at once. setPressed stores false before announce calls back into this
        // method, so the nested call does not enter this branch again.
        setPressed(false);
    }
}

void InkWellItem::announceToAccessibility(QAccessible::Event event)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(this, event);
    QAccessible::updateAccessibility(&changed);
}

// `changed` holds the flags that flipped; a listener reads their new values from the item.
void InkWellItem::announceStateToAccessibility(QAccessible::State changed)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

// Run it once per item: each run adds a connection, and with two of them a single press action
// would tap twice.
void InkWellItem::attachAccessible()
{
    // The function that makes the attached object is found once, by a property lookup in the
    // item's context (the type is Qt Quick's own).
    static QQmlAttachedPropertiesFunc make = nullptr;
    QObject* attached = nullptr;
    if (make) {
        attached = qmlAttachedPropertiesObject(this, make, true);
    } else {
        const QQmlProperty role(this, QStringLiteral("Accessible.role"), qmlContext(this));
        // When the lookup succeeds, the property belongs to the attached object and not to the
        // item, which tells the two cases apart.
        attached = role.object() != this ? role.object() : nullptr;
        if (attached)
            make = qmlAttachedPropertiesFunction(this, attached->metaObject());
    }
    if (attached == nullptr) {
        qWarning("InkWellItem: no Accessible properties");
        return;
    }
    static const QMetaMethod pressAction = attached->metaObject()->method(attached->metaObject()->indexOfSignal("pressAction()"));
    static const QMetaMethod act = staticMetaObject.method(staticMetaObject.indexOfMethod("activate()"));
    // The press action passes through activate(), so it does nothing on a disabled or busy item.
    connect(attached, pressAction, this, act);
}

void InkWellItem::componentComplete()
{
    QQuickItem::componentComplete();
    // The first hover and tap handlers among the children are the ones CustomInkWell declares.
    QObject* hover = nullptr;
    QObject* tap = nullptr;
    for (QObject* child : children()) {
        // Matched by class name, because the handler classes are not part of Qt Quick's public C++
        // API.
        if (!hover && child->inherits("QQuickHoverHandler"))
            hover = child;
        else if (!tap && child->inherits("QQuickTapHandler"))
            tap = child;
    }
    // Both are required. An item with just one of them follows neither and takes its own mouse
    // events.
    if (hover && tap) {
        m_hoverHandler = hover;
        m_tapHandler = tap;
        m_api = &HandlerApi::of(hover, tap, this);
        connect(hover, m_api->hoveredChanged, this, m_api->follow);
        connect(tap, m_api->pressedChanged, this, m_api->follow);
        // The signal carries a point and a button while activate() takes no arguments; a
        // connection may drop the trailing ones.
        connect(tap, m_api->tapped, this, m_api->activate);
        // Written once here. applyToPointer switches only the tap handler, so a disabled item
        // still tracks hover, and tinted() filters it out.
        m_api->enabled.write(hover, AppPlatformConfig::isDesktop());
    }
    completeInCpp();
}

// Hands on the starting state, as announce passes on differences only. Setters that ran before the
// handlers were known wrote to the item itself, so the handlers get their state here for the first
// time.
void InkWellItem::completeInCpp()
{
    setActiveFocusOnTab(tabStop());
    applyToPointer();
    attachAccessible();
}

void InkWellItem::followHandlers()
{
    const bool hovered = m_api && m_api->hovered.read(m_hoverHandler).toBool();
    const bool pressed = m_api && m_api->pressed.read(m_tapHandler).toBool();
    if (hovered == m_hovered && pressed == m_pressed)
        return;
    // Both new states are stored before either signal goes out, so a slot never sees a fresh hover
    // next to a stale press. One snapshot covers both changes.
    const Derived before = derived();
    const bool hoveredChanged = hovered != m_hovered;
    const bool pressedChanged = pressed != m_pressed;
    m_hovered = hovered;
    m_pressed = pressed;
    if (hoveredChanged)
        emit this->hoveredChanged();
    if (pressedChanged)
        emit this->pressedChanged();
    announce(before);
}

void InkWellItem::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    const Derived before = derived();
    m_pressed = pressed;
    emit pressedChanged();
    announce(before);
}

// The pointer events below reach the item itself only when it has no tap handler.
void InkWellItem::mousePressEvent(QMouseEvent* event)
{
    // Setters that ran before the handlers were found may have made the item accept the left
    // button, so with handlers the event is passed on from here.
    if (m_api || !isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setPressed(true);
}

void InkWellItem::mouseMoveEvent(QMouseEvent* event)
{
    // The press stays while the pointer wanders; where it is released decides.
    event->setAccepted(!m_api && m_pressed);
}

void InkWellItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_api || event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    // The press is cleared before activate(), so slots of tapped already see the item released.
    setPressed(false);
    // A press held past the press-and-hold time is not a tap.
    const double heldSeconds = event->points().isEmpty() ? 0 : event->point(0).timeHeld();
    // The style hint is in milliseconds and timeHeld() in seconds. With a hint of 800 the limit is
    // 0.8: a press held for 0.5 s taps, one held for exactly 0.8 s does not.
    const double longPressSeconds = QGuiApplication::styleHints()->mousePressAndHoldInterval() / 1000.0;
    if (contains(event->position()) && heldSeconds < longPressSeconds)
        activate();
}

// Covers a grab taken over by another item, such as a list that starts to flick: the press ends
// with no tap. After a normal release the press is already cleared and this does nothing.
void InkWellItem::mouseUngrabEvent()
{
    if (!m_api)
        setPressed(false);
}

void InkWellItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // boolValue is true when focus arrives, so the ring is made on the first focus and kept
    // afterwards.
    if (change == ItemActiveFocusHasChanged && value.boolValue && !m_focusRingItem)
        setFocusRingItem(makeKitPart(this, QLatin1StringView("FocusRing"), {{QStringLiteral("control"), QVariant::fromValue<QQuickItem*>(this)}}, nullptr));
}

void InkWellItem::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
        event->ignore();
        return;
    }
    // Accepted even while the item is disabled or busy, so the key does not travel on to a parent;
    // activate() then emits nothing.
    event->accept();
    // A held Space acts once.
    if (key != Qt::Key_Space || !event->isAutoRepeat())
        activate();
}

// The single gate for taps, keys and the press action: callers need not check the state
// themselves.
void InkWellItem::activate()
{
    if (isEnabled() && !m_busy)
        emit tapped();
}

void InkWellItem::setHasOnTap(bool value)
{
    if (value == m_hasOnTap)
        return;
    const Derived before = derived();
    m_hasOnTap = value;
    emit hasOnTapChanged();
    announce(before);
}

// Setting the value it already has still counts. With hasOnTap true, setIsEnabled(true) changes
// nothing visible, but a later setHasOnTap(false) no longer disables the item.
void InkWellItem::setIsEnabled(bool value)
{
    assignExplicit(m_isEnabledSet, m_isEnabled, value);
}

void InkWellItem::setShowClickCursor(bool value)
{
    assignExplicit(m_showClickCursorSet, m_showClickCursor, value);
}

// No snapshot is needed, since no derived value reads the cursor. The new shape shows only while
// the click cursor is off.
void InkWellItem::setMouseCursor(int value)
{
    if (value == m_mouseCursor)
        return;
    m_mouseCursor = value;
    applyToPointer();
    emit mouseCursorChanged();
}

void InkWellItem::setHoverEffect(bool value)
{
    if (value == m_hoverEffect)
        return;
    const Derived before = derived();
    m_hoverEffect = value;
    emit hoverEffectChanged();
    announce(before);
}

void InkWellItem::setType(int value)
{
    if (value == m_type)
        return;
    const Derived before = derived();
    m_type = value;
    emit typeChanged();
    announce(before);
}

// Reaches tint only while the item is tinted; otherwise tint stays transparent and tintChanged is
// not sent.
void InkWellItem::setHoverColor(const QColor& value)
{
    if (value == m_hoverColor)
        return;
    const Derived before = derived();
    m_hoverColor = value;
    emit hoverColorChanged();
    announce(before);
}

void InkWellItem::setOverlayColor(const QColor& value)
{
    if (value == m_overlayColor)
        return;
    const Derived before = derived();
    m_overlayColor = value;
    emit overlayColorChanged();
    announce(before);
}

// The focus ring's radius moves along with it until setFocusRingRadius has been called.
void InkWellItem::setBorderRadius(double value)
{
    if (value == m_borderRadius)
        return;
    const Derived before = derived();
    m_borderRadius = value;
    emit borderRadiusChanged();
    announce(before);
}

void InkWellItem::setAccessibleRole(int value)
{
    if (value == m_accessibleRole)
        return;
    m_accessibleRole = value;
    emit accessibleRoleChanged();
}

void InkWellItem::setAccessibleName(const QString& value)
{
    if (value == m_accessibleName)
        return;
    m_accessibleName = value;
    emit accessibleNameChanged();
    announceToAccessibility(QAccessible::NameChanged);
}

void InkWellItem::setAccessibleDescription(const QString& value)
{
    if (value == m_accessibleDescription)
        return;
    m_accessibleDescription = value;
    emit accessibleDescriptionChanged();
    announceToAccessibility(QAccessible::DescriptionChanged);
}

// This state and the checked and selected ones below feed no derived value, so they skip announce
// and report to accessibility directly.
void InkWellItem::setCheckable(bool value)
{
    if (value == m_checkable)
        return;
    m_checkable = value;
    emit checkableChanged();
    QAccessible::State changed;
    changed.checkable = true;
    announceStateToAccessibility(changed);
}

void InkWellItem::setChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    emit checkedChanged();
    QAccessible::State changed;
    changed.checked = true;
    announceStateToAccessibility(changed);
}

void InkWellItem::setSelected(bool value)
{
    if (value == m_selected)
        return;
    m_selected = value;
    emit selectedChanged();
    QAccessible::State changed;
    changed.selected = true;
    announceStateToAccessibility(changed);
}

// Busy removes the tint, the overlay and the default click cursor but leaves isEnabled, focusable
// and tabStop alone, so the item keeps its place in the tab order while taps are held off.
void InkWellItem::setBusy(bool value)
{
    if (value == m_busy)
        return;
    const Derived before = derived();
    m_busy = value;
    emit busyChanged();
    QAccessible::State changed;
    changed.busy = true;
    announceStateToAccessibility(changed);
    announce(before);
}

void InkWellItem::setFocusable(bool value)
{
    assignExplicit(m_focusableSet, m_focusable, value);
}

void InkWellItem::setTabStop(bool value)
{
    assignExplicit(m_tabStopSet, m_tabStop, value);
}

void InkWellItem::setFocusRingRadius(double value)
{
    assignExplicit(m_focusRingRadiusSet, m_focusRingRadius, value);
}

// The former overlay is only let go, not deleted. The pointer clears itself if the overlay is
// destroyed elsewhere.
void InkWellItem::setOverlayItem(QQuickItem* item)
{
    if (item == m_overlayItem)
        return;
    m_overlayItem = item;
    emit overlayItemChanged();
}

void InkWellItem::setFocusRingItem(QQuickItem* item)
{
    if (item == m_focusRingItem)
        return;
    m_focusRingItem = item;
    emit focusRingItemChanged();
}

}  // namespace tavix
