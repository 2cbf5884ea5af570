import QtQuick
import Tavix

// The generic card row: optional frame, left slot, title column, right part. CardRowItem lays its
// parts out (see there), and what only some shapes use is made only for them, so a list of many
// rows stays cheap to create. The layout's settings (paddings, gaps, the left slot's and the
// right icon's sizes, the left widget, the items below the title and on the right) are
// CardRowItem's properties.
CardRowItem {
    id: root

    property CardWidgetConfig config
    property LeftIconConfig leftIcon
    property TitleConfig titleConfig

    // The same settings, flat; the ready-made row shapes set these directly. Records given in
    // `config`, `leftIcon` and `titleConfig` are bound onto them (see below), so rows that do
    // not use them pay for no binding.
    property var borderCardColor: undefined
    property color backgroundCardColor: "transparent"
    hasLeft: leftIcon !== null
    property real leftBoxWidth: 0
    property real leftBoxHeight: 0
    property real leftIconWidth: 0
    property real leftIconHeight: 0
    property var leftIconBackgroundGradient: undefined
    property real leftBoxRadius: 0
    property string leftIconPath: ""
    property var titleStyle: UIThemes.headline12Medium
    property color titleColor: titleStyle.color.valid ? titleStyle.color : UIThemes.colorWhite
    property int titleMaxLines: 1

    // The right part of the ready-made shapes: an extra item, a text, an icon.
    // The body style where none is given (looked up only for a card that has a right text).
    property var rightTextStyle
    property color rightIconColor: "transparent"
    // The left slot's round flag (flag shapes).
    property string flagCode
    // What the keyboard and assistive technology see (accessibleName, accessibleRole,
    // accessibleDescription, selected, checkable, checked, tabStop, rightIconAccessibleName) and
    // hasOnCardPressed, borderRadius, title and tappable are CardRowItem's; it hands them on to
    // the card's tap area.

    function takeFocus() {
        ink.forceActiveFocus(Qt.TabFocusReason)
    }

    inset: borderCardColor !== undefined && borderCardColor !== null ? 1 : 0
    readonly property alias hovered: ink.hovered

    signal cardPressed()

    implicitWidth: parent ? parent.width : 0

    onConfigChanged: if (config) {
            hasOnCardPressed = Qt.binding(() => config.hasOnCardPressed)
            isDisabledCard = Qt.binding(() => config.isDisabledCard)
            borderRadius = Qt.binding(() => config.borderRadius)
            borderCardColor = Qt.binding(() => config.borderCardColor)
            backgroundCardColor = Qt.binding(() => config.backgroundCardColor)
            contentPaddingLeft = Qt.binding(() => config.contentPaddingLeft)
            contentPaddingTop = Qt.binding(() => config.contentPaddingTop)
            contentPaddingRight = Qt.binding(() => config.contentPaddingRight)
            contentPaddingBottom = Qt.binding(() => config.contentPaddingBottom)
        }
    onLeftIconChanged: if (leftIcon) {
            leftWidget = Qt.binding(() => leftIcon.leftWidget)
            leftBoxWidth = Qt.binding(() => leftIcon.boxWidth)
            leftBoxHeight = Qt.binding(() => leftIcon.boxHeight)
            leftIconWidth = Qt.binding(() => leftIcon.leftIconWidth)
            leftIconHeight = Qt.binding(() => leftIcon.leftIconHeight)
            leftIconBackgroundGradient = Qt.binding(() => leftIcon.leftIconBackgroundGradient)
            leftBoxRadius = Qt.binding(() => leftIcon.leftBoxRadius)
            leftIconPath = Qt.binding(() => leftIcon.leftIconPath)
            leftPadding = Qt.binding(() => leftIcon.leftPadding)
        }
    onTitleConfigChanged: if (titleConfig) {
            titleStyle = Qt.binding(() => titleConfig.titleStyle || UIThemes.headline12Medium)
            title = Qt.binding(() => titleConfig.title)
            titleMaxLines = Qt.binding(() => titleConfig.titleMaxLines)
            belowTitle = Qt.binding(() => titleConfig.belowTitle)
        }
    onLeftWidgetChanged: if (leftWidget) { leftWidget.parent = leftSlot; leftWidget.anchors.verticalCenter = leftSlot.verticalCenter }
    onBelowTitleChanged: if (belowTitle) { belowTitle.parent = titleColumn; belowTitle.y = Qt.binding(() => titleText.height) }
    onTrailingChanged: if (trailing) { trailing.parent = rightPart; trailing.anchors.verticalCenter = rightPart.verticalCenter }
    onExtraChanged: if (extra) { extra.parent = rightPart; extra.anchors.verticalCenter = rightPart.verticalCenter }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: root.borderRadius
        color: root.backgroundCardColor
        border.width: root.inset
        border.color: root.inset > 0 ? root.borderCardColor : "transparent"
    }

    CustomInkWell {
        id: ink
        objectName: "card_ink"
        focus: true
        type: CustomInkWell.Type.InkWell
        hoverEffect: true
        onTapped: root.cardPressed()
    }

    Item {
        id: leftSlot
        objectName: "card_left_slot"

        Image {
            id: flag
            readonly property string flagSource: visible ? AssetWidget.flagSource(root.flagCode) : ""
            objectName: flagSource === "" ? "safe_circle_flag_fallback" : "safe_circle_flag"
            visible: root.hasFlag && !root.leftWidget
            // Sized here, not by the row's layout: the picture is decoded at this size when
            // the image is complete, before the row is.
            width: root.flagSize
            height: root.flagSize
            sourceSize.width: width
            sourceSize.height: height
            source: !visible ? "" : flagSource || AssetWidget.iconSource("assets/desktop_icons/global.svg")
        }

    }

    Item {
        id: titleColumn
        objectName: "card_title_column"
        Text {
            id: titleText
            objectName: "card_title"
            text: root.title
            font: root.titleStyle.font
            lineHeightMode: root.titleStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
            lineHeight: root.titleStyle.lineHeight > 0 ? root.titleStyle.lineHeight : 1.0
            color: Qt.tint(root.titleColor, ink.tint)
            maximumLineCount: root.titleMaxLines
            wrapMode: root.titleMaxLines > 1 ? Text.Wrap : Text.NoWrap
            elide: Text.ElideRight
        }
    }

    Item {
        id: rightPart
        objectName: "card_right_part"

        Item {
            id: rightIconBox
            objectName: "card_right_icon_box"

            SvgIcon {
                id: rightIcon
                objectName: "card_right_icon"
                path: root.rightIconPath
                color: root.rightIconColor
                // Sized here for the same reason as the flag.
                width: root.rightIconWidth > 0 ? root.rightIconWidth : implicitWidth
                height: root.rightIconHeight > 0 ? root.rightIconHeight : implicitHeight
            }
        }
    }
}
