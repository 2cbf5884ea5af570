import QtQuick
import Tavix

// The generic card row: optional frame, left slot, title column, right part. Its parts are laid
// out by anchors (no layouts or Loaders), so a list of many rows stays cheap to create.
Item {
    id: root

    property CardWidgetConfig config
    property LeftIconConfig leftIcon
    property TitleConfig titleConfig
    property Item trailing

    // The same settings, flat (the ready-made row shapes set these directly).
    property bool hasOnCardPressed: config ? config.hasOnCardPressed : false
    property bool isDisabledCard: config ? config.isDisabledCard : false
    property real borderRadius: config ? config.borderRadius : 0
    property var borderCardColor: config ? config.borderCardColor : undefined
    property color backgroundCardColor: config ? config.backgroundCardColor : "transparent"
    property real contentPaddingLeft: config ? config.contentPaddingLeft : 0
    property real contentPaddingTop: config ? config.contentPaddingTop : 0
    property real contentPaddingRight: config ? config.contentPaddingRight : 0
    property real contentPaddingBottom: config ? config.contentPaddingBottom : 0
    property bool hasLeft: leftIcon !== null
    property Item leftWidget: leftIcon ? leftIcon.leftWidget : null
    property real leftBoxWidth: leftIcon ? leftIcon.boxWidth : 0
    property real leftBoxHeight: leftIcon ? leftIcon.boxHeight : 0
    property real leftIconWidth: leftIcon ? leftIcon.leftIconWidth : 0
    property real leftIconHeight: leftIcon ? leftIcon.leftIconHeight : 0
    property var leftIconBackgroundGradient: leftIcon ? leftIcon.leftIconBackgroundGradient : undefined
    property real leftBoxRadius: leftIcon ? leftIcon.leftBoxRadius : 0
    property string leftIconPath: leftIcon ? leftIcon.leftIconPath : ""
    property real leftPadding: leftIcon ? leftIcon.leftPadding : 0
    property string title: titleConfig ? titleConfig.title : ""
    property var titleStyle: titleConfig && titleConfig.titleStyle ? titleConfig.titleStyle : UIThemes.headline12Medium
    property color titleColor: titleStyle.color.valid ? titleStyle.color : UIThemes.colorWhite
    property int titleMaxLines: titleConfig ? titleConfig.titleMaxLines : 1
    property Item belowTitle: titleConfig ? titleConfig.belowTitle : null

    // The right part of the ready-made shapes: an extra item, a text, an icon.
    property Item extra
    property real extraGap: 20
    property string rightText
    property var rightTextStyle: UIThemes.body14Regular
    property string rightIconPath
    property color rightIconColor: "transparent"
    property real rightIconWidth: 0
    property real rightIconHeight: 0
    property bool rightIconTappable: false
    property bool reserveRightIconSpace: false
    property real rightGap: 0
    // The left slot's round flag (flag shapes).
    property string flagCode
    property bool hasFlag: false
    property real flagSize: 28

    readonly property bool tappable: hasOnCardPressed && !isDisabledCard
    readonly property real inset: borderCardColor !== undefined && borderCardColor !== null ? 1 : 0
    readonly property alias hovered: ink.hovered

    signal cardPressed()
    signal rightIconTapped()

    implicitWidth: parent ? parent.width : 0
    implicitHeight: Math.max(leftSlot.height, titleColumn.height, rightPart.height) + contentPaddingTop
                    + contentPaddingBottom + 2 * inset

    Accessible.role: Accessible.Button
    Accessible.name: title

    onLeftWidgetChanged: if (leftWidget) { leftWidget.parent = leftSlot; leftWidget.anchors.verticalCenter = leftSlot.verticalCenter }
    onBelowTitleChanged: if (belowTitle) belowTitle.parent = titleColumn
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
        type: CustomInkWell.Type.InkWell
        hasOnTap: root.hasOnCardPressed
        isEnabled: root.tappable
        hoverEffect: true
        borderRadius: root.borderRadius
        onTapped: root.cardPressed()
    }

    Item {
        id: leftSlot
        visible: root.hasLeft
        x: root.inset + root.contentPaddingLeft
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? (root.leftWidget ? root.leftWidget.width : root.hasFlag ? root.flagSize : leftBox.width) + root.leftPadding : 0
        height: visible ? (root.leftWidget ? root.leftWidget.height : root.hasFlag ? root.flagSize : leftBox.height) : 0

        Image {
            id: flag
            objectName: root.hasFlag && AssetWidget.flagSource(root.flagCode) === "" ? "safe_circle_flag_fallback" : "safe_circle_flag"
            visible: root.hasFlag && !root.leftWidget
            width: root.flagSize
            height: root.flagSize
            sourceSize.width: width
            sourceSize.height: height
            source: !visible ? "" : AssetWidget.flagSource(root.flagCode) || AssetWidget.iconSource("assets/desktop_icons/global.svg")
        }

        GradientBox {
            id: leftBox
            // Only SVG paths are drawn in the left box; any other leaves it empty and unsized.
            readonly property bool drawn: root.leftIconPath.indexOf("svg") >= 0
            visible: !root.leftWidget && !root.hasFlag && drawn
            width: drawn ? root.leftBoxWidth : 0
            height: drawn ? root.leftBoxHeight : 0
            radius: root.leftBoxRadius
            gradient: root.leftIconBackgroundGradient
            SvgIcon {
                objectName: "card_left_icon"
                anchors.centerIn: parent
                width: root.leftIconWidth
                height: root.leftIconHeight
                path: leftBox.visible ? root.leftIconPath : ""
            }
        }
    }

    Column {
        id: titleColumn
        anchors.left: leftSlot.right
        anchors.right: rightPart.left
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            objectName: "card_title"
            width: parent.width
            text: root.title
            textStyle: root.titleStyle
            color: Qt.tint(root.titleColor, ink.tint)
            maximumLineCount: root.titleMaxLines
            wrapMode: root.titleMaxLines > 1 ? Text.Wrap : Text.NoWrap
            elide: Text.ElideRight
        }
    }

    Item {
        id: rightPart
        anchors.right: parent.right
        anchors.rightMargin: root.inset + root.contentPaddingRight + root.rightGap
        anchors.verticalCenter: parent.verticalCenter
        height: Math.max(root.trailing ? root.trailing.height : 0, root.extra ? root.extra.height : 0,
                         rightIcon.height, rightLabel.visible ? rightLabel.height : 0)
        width: (root.trailing ? root.trailing.width : 0)
               + (root.extra ? root.extra.width + root.extraGap : 0)
               + (rightLabel.visible ? rightLabel.width + 16 : 0) + rightIconBox.width

        StyledText {
            id: rightLabel
            visible: root.rightText !== ""
            anchors.right: rightIconBox.left
            anchors.rightMargin: visible && rightIconBox.width > 0 ? 16 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.rightText
            textStyle: root.rightTextStyle
            color: root.rightTextStyle && root.rightTextStyle.color.valid ? root.rightTextStyle.color : UIThemes.colorWhite
        }

        Item {
            id: rightIconBox
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: root.rightIconPath !== "" || root.reserveRightIconSpace ? Math.max(rightIcon.width, root.rightIconWidth) : 0
            height: rightIcon.height

            SvgIcon {
                id: rightIcon
                objectName: "card_right_icon"
                anchors.centerIn: parent
                path: root.rightIconPath
                color: root.rightIconColor
                width: root.rightIconWidth > 0 ? root.rightIconWidth : implicitWidth
                height: root.rightIconHeight > 0 ? root.rightIconHeight : implicitHeight
            }
            // Takes the press, so a tap on the icon never reaches the card.
            MouseArea {
                anchors.fill: parent
                enabled: root.rightIconTappable
                onClicked: root.rightIconTapped()
            }
        }
    }

    // A disabled card is dimmed and swallows every tap on it, the right icon's too.
    Rectangle {
        objectName: "card_disabled_layer"
        visible: root.isDisabledCard
        anchors.fill: parent
        radius: root.borderRadius
        color: Qt.rgba(dim.r, dim.g, dim.b, 0.6)
        readonly property color dim: root.backgroundCardColor.a > 0 ? root.backgroundCardColor : UIThemes.dividerColor
        MouseArea {
            anchors.fill: parent
            enabled: root.isDisabledCard
            hoverEnabled: true
        }
    }
}
