#pragma once

#include <QAccessible>
#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// The kit's tap area (CustomInkWell), kept in C++: a list of many rows creates one or two of these
// per row, and as QML properties each derived value (hover tint, overlay, focus defaults) was a
// binding made anew for every row. The QML side declares the hover and tap handlers; this item
// finds them once created, follows their hovered and pressed state and sets their enabled state
// and cursor. One made in C++ without them (a card's right icon) takes the taps itself, as the
// tap handler would: a left press released over the item before it is held past the
// press-and-hold time acts (a press a flickable list takes over does not); it is never hovered.
// Return, Enter and Space act as a tap here. It makes its hover overlay (InkOverlay) and its
// focus ring (FocusRing) the first time they are shown, and its `Accessible` properties once
// complete, so the accessibility tree lists it.
class InkWellItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasOnTap READ hasOnTap WRITE setHasOnTap NOTIFY hasOnTapChanged)
    // Unless set, the values below follow: isEnabled the tap, showClickCursor and focusable the
    // enabled state, tabStop focusable, focusRingRadius the ink's radius.
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool showClickCursor READ showClickCursor WRITE setShowClickCursor NOTIFY showClickCursorChanged)
    Q_PROPERTY(int mouseCursor READ mouseCursor WRITE setMouseCursor NOTIFY mouseCursorChanged)
    Q_PROPERTY(bool hoverEffect READ hoverEffect WRITE setHoverEffect NOTIFY hoverEffectChanged)
    // CustomInkWell.Type: 0 ink well (shows an overlay), 1 gesture detector.
    Q_PROPERTY(int type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QColor hoverColor READ hoverColor WRITE setHoverColor NOTIFY hoverColorChanged)
    Q_PROPERTY(QColor overlayColor READ overlayColor WRITE setOverlayColor NOTIFY overlayColorChanged)
    Q_PROPERTY(double borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
    Q_PROPERTY(bool tinted READ tinted NOTIFY tintChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY tintChanged)
    Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY overlayShownChanged)
    Q_PROPERTY(int accessibleRole READ accessibleRole WRITE setAccessibleRole NOTIFY accessibleRoleChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY accessibleNameChanged)
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription WRITE setAccessibleDescription NOTIFY accessibleDescriptionChanged)
    Q_PROPERTY(bool checkable READ checkable WRITE setCheckable NOTIFY checkableChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(bool focusable READ focusable WRITE setFocusable NOTIFY focusableChanged)
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop NOTIFY tabStopChanged)
    Q_PROPERTY(double focusRingRadius READ focusRingRadius WRITE setFocusRingRadius NOTIFY focusRingRadiusChanged)
    Q_PROPERTY(QQuickItem* overlayItem READ overlayItem WRITE setOverlayItem NOTIFY overlayItemChanged)
    Q_PROPERTY(QQuickItem* focusRingItem READ focusRingItem WRITE setFocusRingItem NOTIFY focusRingItemChanged)

public:
    explicit InkWellItem(QQuickItem* parent = nullptr);

    bool hasOnTap() const { return m_hasOnTap; }
    void setHasOnTap(bool value);
    bool isEnabled() const { return m_isEnabledSet ? m_isEnabled : m_hasOnTap; }
    void setIsEnabled(bool value);
    bool showClickCursor() const { return m_showClickCursorSet ? m_showClickCursor : isEnabled() && !m_busy; }
    void setShowClickCursor(bool value);
    int mouseCursor() const { return m_mouseCursor; }
    void setMouseCursor(int value);
    bool hoverEffect() const { return m_hoverEffect; }
    void setHoverEffect(bool value);
    int type() const { return m_type; }
    void setType(int value);
    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor& value);
    QColor overlayColor() const { return m_overlayColor; }
    void setOverlayColor(const QColor& value);
    double borderRadius() const { return m_borderRadius; }
    void setBorderRadius(double value);
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    bool tinted() const { return m_hoverEffect && isEnabled() && !m_busy && m_hovered; }
    QColor tint() const { return tinted() ? m_hoverColor : QColor(Qt::transparent); }
    bool overlayShown() const;
    int accessibleRole() const { return m_accessibleRole; }
    void setAccessibleRole(int value);
    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString& value);
    QString accessibleDescription() const { return m_accessibleDescription; }
    void setAccessibleDescription(const QString& value);
    bool checkable() const { return m_checkable; }
    void setCheckable(bool value);
    bool checked() const { return m_checked; }
    void setChecked(bool value);
    bool selected() const { return m_selected; }
    void setSelected(bool value);
    bool busy() const { return m_busy; }
    void setBusy(bool value);
    bool focusable() const { return m_focusableSet ? m_focusable : isEnabled(); }
    void setFocusable(bool value);
    bool tabStop() const { return m_tabStopSet ? m_tabStop : focusable(); }
    void setTabStop(bool value);
    double focusRingRadius() const { return m_focusRingRadiusSet ? m_focusRingRadius : m_borderRadius; }
    void setFocusRingRadius(double value);
    QQuickItem* overlayItem() const { return m_overlayItem; }
    void setOverlayItem(QQuickItem* item);
    QQuickItem* focusRingItem() const { return m_focusRingItem; }
    void setFocusRingItem(QQuickItem* item);

    // A tap, a key or the tree's press action: acts only while the control does.
    Q_INVOKABLE void activate();
    // Gives an item made in C++ what QML gives one it completes: its `Accessible` properties, with
    // their press action acting as a tap. Call it once the item has its QML context.
    void completeInCpp();

signals:
    void tapped();
    void hasOnTapChanged();
    void isEnabledChanged();
    void showClickCursorChanged();
    void mouseCursorChanged();
    void hoverEffectChanged();
    void typeChanged();
    void hoverColorChanged();
    void overlayColorChanged();
    void borderRadiusChanged();
    void hoveredChanged();
    void pressedChanged();
    void tintChanged();
    void overlayShownChanged();
    void accessibleRoleChanged();
    void accessibleNameChanged();
    void accessibleDescriptionChanged();
    void checkableChanged();
    void checkedChanged();
    void selectedChanged();
    void busyChanged();
    void focusableChanged();
    void tabStopChanged();
    void focusRingRadiusChanged();
    void overlayItemChanged();
    void focusRingItemChanged();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private slots:
    void followHandlers();

private:
    // The values other properties follow, taken before a change and compared after it.
    struct Derived {
        bool isEnabled;
        bool showClickCursor;
        QColor tint;
        bool overlayShown;
        bool focusable;
        bool tabStop;
        double focusRingRadius;
        bool operator==(const Derived&) const = default;
    };
    Derived derived() const;
    void announce(const Derived& before);
    // An explicit value, which from then on replaces the one derived from the item's state.
    template <typename T>
    void assignExplicit(bool& isSet, T& field, const T& value)
    {
        if (isSet && field == value)
            return;
        const Derived before = derived();
        isSet = true;
        field = value;
        announce(before);
    }
    // Hands the enabled state and the cursor on to the pointer handling.
    void applyToPointer();
    void setPressed(bool pressed);
    void attachAccessible();
    void makeOverlayWhenShown();
    // Tells assistive technology what changed, as Qt Quick's own Accessible properties do.
    void announceToAccessibility(QAccessible::Event event);
    void announceStateToAccessibility(QAccessible::State changed);

    // The handlers are children of the item, so they live as long as it does.
    QObject* m_hoverHandler = nullptr;
    QObject* m_tapHandler = nullptr;
    struct HandlerApi;
    const HandlerApi* m_api = nullptr;
    QPointer<QQuickItem> m_overlayItem;
    QPointer<QQuickItem> m_focusRingItem;
    QString m_accessibleName;
    QString m_accessibleDescription;
    QColor m_hoverColor{Qt::transparent};
    QColor m_overlayColor{Qt::transparent};
    double m_borderRadius = 0;
    double m_focusRingRadius = 0;
    int m_mouseCursor = Qt::ArrowCursor;
    int m_type = 0;
    int m_accessibleRole = QAccessible::Button;
    bool m_hasOnTap = false;
    bool m_isEnabled = false;
    bool m_isEnabledSet = false;
    bool m_showClickCursor = false;
    bool m_showClickCursorSet = false;
    bool m_hoverEffect = false;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_selected = false;
    bool m_busy = false;
    bool m_focusable = false;
    bool m_focusableSet = false;
    bool m_tabStop = false;
    bool m_tabStopSet = false;
    bool m_focusRingRadiusSet = false;
};

}  // namespace tavix
