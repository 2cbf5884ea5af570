/*
 * Lays out one card row, makes its less common parts on demand and pushes its settings into the
 * items that draw it and take its taps. Until componentComplete() has looked the parts up by name,
 * setters just store values and emit signals. After that, a change is handed on to the tap areas,
 * the frame and the flag as it concerns them, and changes that can move something end in layout().
 * That method repeats layoutOnce() while sizing one part still changes another.
 */
#include "tavix_app/app/common_ui/card_row_item.h"

#include "tavix_app/app/common_ui/asset_widget.h"
#include "tavix_app/app/common_ui/ink_well_item.h"
#include "tavix_app/app/common_ui/make_kit_part.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>

namespace tavix {

namespace {

// Searches direct children only. A null parent gives null, so lookups can be chained without a
// test in between.
QQuickItem* namedChild(const QQuickItem* parent, QLatin1StringView name)
{
    if (parent == nullptr)
        return nullptr;
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name)
            return child;
    }
    return nullptr;
}

// The centre line of an item of that extent, as anchors place it (they align it to whole
// pixels): the rows keep the positions they had when they were laid out by anchors.
double centre(double extent)
{
    // An extent of 20 gives 10 and one of 21 gives 11, so an item 21 high in a row of 48 starts at
    // 24 - 11 = 13, a whole pixel.
    return int(extent) % 2 ? (extent + 1) / 2 : extent / 2;
}

// A missing item counts as 0, here and in heightOf(), so optional parts simply drop out of the
// sums in layoutOnce().
double widthOf(const QQuickItem* item)
{
    return item ? item->width() : 0;
}

double heightOf(const QQuickItem* item)
{
    return item ? item->height() : 0;
}

}  // namespace

CardRowItem::CardRowItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

CardRowItem::~CardRowItem()
{
    // The base destructor unparents the parts, which report a change of visibility: it must not
    // reach layout() on a row already destroyed down to its base.
    for (QQuickItem* item : {m_titleText, m_rightIcon, m_leftWidget.data(), m_belowTitle.data(), m_trailing.data(),
                             m_extra.data(), m_leftBox.data(), m_rightLabel.data()}) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
}

// Stores an item that a page gives. Before completion the pointer is all that is kept, and
// componentComplete() connects and places the item later; afterwards both happen here, and the
// item being replaced is disconnected first so that it no longer triggers layouts. The row does
// not delete it.
void CardRowItem::assignItem(QPointer<QQuickItem>& field, QQuickItem* item, void (CardRowItem::*changed)())
{
    if (field == item)
        return;
    if (field && isComponentComplete())
        disconnect(field, nullptr, this, nullptr);
    field = item;
    if (item && isComponentComplete()) {
        follow(item);
        placeAll();
    }
    emit(this->*changed)();
    // The flag gives way to a left widget, so setting or clearing that widget can hide or show it.
    updateFrameAndFlag();
    layout();
}

void CardRowItem::place(QQuickItem* item, QQuickItem* part)
{
    if (item && part && item->parentItem() != part)
        item->setParentItem(part);
}

void CardRowItem::placeAll()
{
    place(m_leftWidget, m_leftSlot);
    place(m_belowTitle, m_titleColumn);
    place(m_trailing, m_rightPart);
    place(m_extra, m_rightPart);
}

void CardRowItem::setBorderCardColor(const QVariant& value)
{
    // QVariant can call values of two different numeric types equal, so the types are compared as
    // well.
    if (value == m_borderCardColor && value.metaType() == m_borderCardColor.metaType())
        return;
    m_borderCardColor = value;
    const double inset = value.isValid() && !value.isNull() ? 1 : 0;
    emit borderCardColorChanged();
    // Going from one colour to another leaves the inset at 1 and emits no insetChanged; only
    // gaining or losing the border does.
    if (inset != m_inset) {
        m_inset = inset;
        emit insetChanged();
    }
    updateFrameAndFlag();
    layout();
}

void CardRowItem::updateFrameAndFlag()
{
    if (!isComponentComplete())
        return;
    if (m_frame) {
        m_frame->setProperty("radius", m_borderRadius);
        m_frame->setProperty("color", m_backgroundCardColor);
        if (m_frameBorder) {
            m_frameBorder->setProperty("width", m_inset);
            m_frameBorder->setProperty("color", m_inset > 0 ? m_borderCardColor.value<QColor>() : QColor(Qt::transparent));
        }
    }
    if (m_flag) {
        const bool shown = m_hasFlag && !m_leftWidget;
        const QString flagSource = shown ? AssetWidget::flagAddress(m_flagCode) : QString();
        // The object name tells which picture is in use. A hidden flag carries the fallback name
        // too, because its address is left empty.
        m_flag->setObjectName(flagSource.isEmpty() ? QStringLiteral("safe_circle_flag_fallback") : QStringLiteral("safe_circle_flag"));
        m_flag->setVisible(shown);
        // Sized before its source is set: the picture is decoded at this size.
        m_flag->setSize(QSizeF(m_flagSize, m_flagSize));
        m_flag->setProperty("sourceSize", QSize(int(m_flagSize), int(m_flagSize)));
        const QString source = !shown ? QString()
                               : !flagSource.isEmpty()
                                   ? flagSource
                                   : AssetWidget::iconAddress(QStringLiteral("assets/desktop_icons/global.svg"));
        m_flag->setProperty("source", QUrl(source));
    }
}

// These connections are not unique: following an item twice would run layout() twice for each
// change. Visibility is watched as well because a hidden right text takes no room in layoutOnce().
void CardRowItem::follow(QQuickItem* item)
{
    if (item == nullptr)
        return;
    connect(item, &QQuickItem::widthChanged, this, &CardRowItem::layout);
    connect(item, &QQuickItem::heightChanged, this, &CardRowItem::layout);
    connect(item, &QQuickItem::visibleChanged, this, &CardRowItem::layout);
}

// Makes a kit part and hands it this row as "card". Without a parent it returns null; the caller's
// pointer then stays null, and makeNeededParts() tries again at the next change.
QQuickItem* CardRowItem::makePart(QLatin1StringView type, QQuickItem* parent)
{
    if (parent == nullptr)
        return nullptr;
    return makeKitPart(this, type, {{QStringLiteral("card"), QVariant::fromValue(this)}}, parent);
}

void CardRowItem::makeRightIconTap()
{
    auto* tap = new InkWellItem(m_rightIconBox);
    tap->setObjectName(QStringLiteral("card_right_icon_tap"));
    // An object made with new has no QML context of its own, so it is given that of the row.
    QQmlEngine::setContextForObject(tap, qmlContext(this));
    tap->setType(1);  // a gesture detector: no overlay of its own
    tap->setHasOnTap(true);
    connect(tap, &InkWellItem::tapped, this, &CardRowItem::rightIconTapped);
    // Set before updateTapAreas(), which skips a null tap area; the state is then in place when
    // completeInCpp() runs.
    m_rightIconTap = tap;
    updateTapAreas();
    tap->completeInCpp();
}

int CardRowItem::accessibleRole() const
{
    if (m_accessibleRoleSet)
        return m_accessibleRole;
    // This follows hasOnCardPressed and not tappable(), so a disabled card is still announced as a
    // button.
    return m_hasOnCardPressed ? QAccessible::Button : QAccessible::StaticText;
}

void CardRowItem::setAccessibleName(const QString& value)
{
    // The value counts as set even when it equals the followed one: after naming a card "A" whose
    // title is "A", a later change of title no longer changes the name.
    assignExplicit(m_accessibleNameSet, m_accessibleName, value);
}

void CardRowItem::setAccessibleRole(int value)
{
    assignExplicit(m_accessibleRoleSet, m_accessibleRole, value);
}

void CardRowItem::setAccessibleDescription(const QString& value)
{
    assignExplicit(m_accessibleDescriptionSet, m_accessibleDescription, value);
}

// Compares the followed values with those taken before the change. Disabling a card with a press
// handler turns tappable from true to false and emits tappableChanged; a new right text emits
// accessibleDescriptionChanged unless a description was set.
void CardRowItem::announce(const Followed& before)
{
    const Followed now = followed();
    if (now.tappable != before.tappable)
        emit tappableChanged();
    if (now.accessibleName != before.accessibleName)
        emit accessibleNameChanged();
    if (now.accessibleRole != before.accessibleRole)
        emit accessibleRoleChanged();
    if (now.accessibleDescription != before.accessibleDescription)
        emit accessibleDescriptionChanged();
    // Runs even when no followed value changed, because settings such as selected, checked and
    // tabStop reach the tap areas only by this call.
    updateTapAreas();
}

void CardRowItem::updateTapAreas()
{
    if (m_ink) {
        // A disabled card keeps hasOnTap but loses its enabled state, its focus and its tab stop.
        const bool acts = tappable();
        m_ink->setHasOnTap(m_hasOnCardPressed);
        m_ink->setIsEnabled(acts);
        m_ink->setFocusable(acts);
        m_ink->setTabStop(acts && m_tabStop);
        m_ink->setBorderRadius(m_borderRadius);
        m_ink->setAccessibleRole(accessibleRole());
        m_ink->setAccessibleName(accessibleName());
        m_ink->setAccessibleDescription(accessibleDescription());
        m_ink->setSelected(m_selected);
        m_ink->setCheckable(m_checkable);
        m_ink->setChecked(m_checked);
    }
    if (m_rightIconTap) {
        m_rightIconTap->setVisible(m_rightIconTappable);
        // This does not depend on hasOnCardPressed: the icon can be tapped on a card that has no
        // press action itself.
        m_rightIconTap->setIsEnabled(!m_isDisabledCard);
        m_rightIconTap->setTabStop(m_tabStop);
        m_rightIconTap->setAccessibleName(m_rightIconAccessibleName);
    }
}

// Called after each change made through assign(). The pointer tests keep a part from being made
// twice, and a part that is no longer needed is not removed here.
void CardRowItem::makeNeededParts()
{
    if (!isComponentComplete())
        return;
    // The left box is the last choice for the left slot, after the left widget and the flag;
    // layoutOnce() measures them in the same order.
    if (m_hasLeft && !m_hasFlag && !m_leftWidget && !m_leftBox) {
        m_leftBox = makePart(QLatin1StringView("CardLeftBox"), m_leftSlot);
        follow(m_leftBox);
    }
    if (!m_rightText.isEmpty() && !m_rightLabel) {
        m_rightLabel = makePart(QLatin1StringView("CardRightText"), m_rightPart);
        follow(m_rightLabel);
    }
    if (m_rightIconTappable && !m_rightIconTap && m_rightIconBox)
        makeRightIconTap();
    if (m_isDisabledCard && !m_disabledLayer) {
        m_disabledLayer = makePart(QLatin1StringView("CardDisabledLayer"), this);
        // Over the row's own parts, under what a page puts into the row, where its loader was.
        if (m_disabledLayer && m_rightPart)
            m_disabledLayer->stackAfter(m_rightPart);
    }
}

// Finds the parts, moves the page's items into them, and then applies all that was set while the
// row was being created. The lookups go from the outside in, since the title and the icon are
// searched inside parts found just before.
void CardRowItem::componentComplete()
{
    m_leftSlot = namedChild(this, QLatin1StringView("card_left_slot"));
    m_titleColumn = namedChild(this, QLatin1StringView("card_title_column"));
    m_rightPart = namedChild(this, QLatin1StringView("card_right_part"));
    m_titleText = namedChild(m_titleColumn, QLatin1StringView("card_title"));
    m_rightIconBox = namedChild(m_rightPart, QLatin1StringView("card_right_icon_box"));
    m_rightIcon = namedChild(m_rightIconBox, QLatin1StringView("card_right_icon"));
    m_ink = qobject_cast<InkWellItem*>(namedChild(this, QLatin1StringView("card_ink")));
    // The frame is known by its position and not by a name, so it must stay the first child; the
    // same holds for the flag in the left slot. value(0) gives null for an empty list.
    m_frame = childItems().value(0);
    // The border of a QML Rectangle is an object of its own, so its width and colour are set on
    // that object.
    if (m_frame)
        m_frameBorder = m_frame->property("border").value<QObject*>();
    if (m_leftSlot)
        m_flag = m_leftSlot->childItems().value(0);
    placeAll();
    // Just the height of the title is watched, because its width is set by layoutOnce() itself.
    connect(m_titleText, &QQuickItem::heightChanged, this, &CardRowItem::layout);
    connect(m_rightIcon, &QQuickItem::widthChanged, this, &CardRowItem::layout);
    connect(m_rightIcon, &QQuickItem::heightChanged, this, &CardRowItem::layout);
    for (QQuickItem* item : {m_leftWidget.data(), m_belowTitle.data(), m_trailing.data(), m_extra.data()})
        follow(item);
    // isComponentComplete() becomes true in this call. makeNeededParts(), updateFrameAndFlag() and
    // layout() return at once before it, so they must come after.
    QQuickItem::componentComplete();
    updateTapAreas();
    makeNeededParts();
    updateFrameAndFlag();
    layout();
}

void CardRowItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The parts are placed relative to the row, so a mere move needs no new layout.
    if (newGeometry.size() != oldGeometry.size())
        layout();
}

void CardRowItem::layout()
{
    if (!isComponentComplete() || !m_leftSlot || !m_titleColumn || !m_rightPart || !m_titleText || !m_rightIconBox
        || !m_rightIcon)
        return;
    // Setting a part's size can change another's (a title wraps to its new width): lay out again
    // until nothing moves.
    if (m_laying) {
        // Reached when a size set in layoutOnce() signals back into this slot. The request is
        // noted for the running loop, which avoids recursion.
        m_again = true;
        return;
    }
    m_laying = true;
    // Four passes at most, so two parts that keep changing each other cannot loop forever; the
    // positions of the last pass then stand.
    for (int pass = 0; pass < 4; ++pass) {
        m_again = false;
        layoutOnce();
        if (!m_again)
            break;
    }
    m_laying = false;
}

// One pass in a fixed order: the left slot and the right part take the width they need, the title
// column gets what remains between them, and the implicit height follows from the tallest of the
// three.
void CardRowItem::layoutOnce()
{
    const double rowWidth = widthOf(this);
    const double rowCentre = centre(heightOf(this));
    if (m_frame)
        m_frame->setSize(size());

    // Left slot: the left widget, the flag or the left box, and the padding after it.
    m_leftSlot->setVisible(m_hasLeft);
    double leftWidth = 0;
    double leftHeight = 0;
    if (m_hasLeft) {
        if (m_leftWidget) {
            leftWidth = m_leftWidget->width();
            leftHeight = m_leftWidget->height();
        } else if (m_hasFlag) {
            leftWidth = leftHeight = m_flagSize;
        } else {
            leftWidth = widthOf(m_leftBox);
            leftHeight = heightOf(m_leftBox);
        }
        // The padding belongs to the slot: a flag of 28 with a padding of 12 makes it 40 wide.
        // Without hasLeft both fall away.
        leftWidth += m_leftPadding;
    }
    m_leftSlot->setSize(QSizeF(leftWidth, leftHeight));
    // An item that has since been moved to another parent is left where it is.
    if (m_leftWidget && m_leftWidget->parentItem() == m_leftSlot)
        m_leftWidget->setY(centre(leftHeight) - centre(m_leftWidget->height()));
    m_leftSlot->setPosition(QPointF(m_inset + m_contentPaddingLeft, rowCentre - centre(leftHeight)));

    // Right part, from the right: the icon, the text before it, the extra item and the trailing one.
    const double iconWidth = m_rightIcon->width();
    const double iconHeight = m_rightIcon->height();
    // The space is kept for a reserved icon even without a path. An icon 20 wide with
    // rightIconWidth 24 gives a box of 24 and sits at 12 - 10 = 2 inside it.
    const double boxWidth = !m_rightIconPath.isEmpty() || m_reserveRightIconSpace ? std::max(iconWidth, m_rightIconWidth) : 0;
    const double boxHeight = iconHeight;
    m_rightIconBox->setSize(QSizeF(boxWidth, boxHeight));
    if (m_rightIconTap)
        m_rightIconTap->setSize(QSizeF(boxWidth, boxHeight));
    m_rightIcon->setPosition(QPointF(centre(boxWidth) - centre(iconWidth), centre(boxHeight) - centre(iconHeight)));
    // isVisible() is also false while a parent is hidden; the visibleChanged signal from follow()
    // brings the row back here once the text shows.
    const bool labelShown = m_rightLabel && m_rightLabel->isVisible();
    const double labelWidth = widthOf(m_rightLabel);
    const double labelHeight = heightOf(m_rightLabel);
    const double partWidth = widthOf(m_trailing) + (m_extra ? widthOf(m_extra) + m_extraGap : 0)
                             + (labelShown ? labelWidth + 16 : 0) + boxWidth;
    const double partHeight = std::max({heightOf(m_trailing), heightOf(m_extra), iconHeight, labelShown ? labelHeight : 0.0});
    m_rightPart->setSize(QSizeF(partWidth, partHeight));
    const double partCentre = centre(partHeight);
    for (QQuickItem* item : {m_trailing.data(), m_extra.data()}) {
        if (item && item->parentItem() == m_rightPart)
            item->setY(partCentre - centre(item->height()));
    }
    m_rightIconBox->setPosition(QPointF(partWidth - boxWidth, partCentre - centre(boxHeight)));
    // The 16 counted in partWidth stands between text and icon, or before the text when there is
    // no icon. With a text of 50 and an icon box of 24 the part is 90 wide and the text starts at
    // 0; without the box it is 66 wide and the text starts at 16.
    const double labelGap = labelShown && boxWidth > 0 ? 16 : 0;
    if (m_rightLabel)
        m_rightLabel->setPosition(QPointF(partWidth - boxWidth - labelGap - labelWidth, partCentre - centre(labelHeight)));
    m_rightPart->setPosition(
        QPointF(rowWidth - (m_inset + m_contentPaddingRight + m_rightGap) - partWidth, rowCentre - partCentre));

    // Title column between them; a long title never runs into the right-hand part.
    const double titleLeft = m_leftSlot->x() + leftWidth;
    // Keeps 8 free before a right part that has any width. In a row 400 wide with insets of 1,
    // paddings of 16, a left slot of 40 and a right part of 24, the title runs from 57 to 351.
    const double titleRight = m_rightPart->x() - (partWidth > 0 ? 8 : 0);
    const double titleWidth = titleRight - titleLeft;
    // The width must be set before the height is read below, since a wrapping title gets its
    // height from it.
    m_titleText->setWidth(titleWidth);
    if (m_belowTitle && m_belowTitle->parentItem() == m_titleColumn)
        m_belowTitle->setY(m_titleText->height());
    const double titleHeight = heightOf(m_titleText) + heightOf(m_belowTitle);
    m_titleColumn->setSize(QSizeF(titleWidth, titleHeight));
    m_titleColumn->setPosition(QPointF(titleLeft, rowCentre - centre(titleHeight)));

    // With parts 28, 20 and 24 high, paddings of 10 and an inset of 1, this gives 28 + 20 + 2 =
    // 50. If the row's height follows it, geometryChange() asks for another pass, which centres
    // the parts anew.
    setImplicitHeight(std::max({leftHeight, titleHeight, partHeight}) + m_contentPaddingTop + m_contentPaddingBottom
                      + 2 * m_inset);
}

}  // namespace tavix
