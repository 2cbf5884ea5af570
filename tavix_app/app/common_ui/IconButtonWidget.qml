import QtQuick
import Tavix

// A square icon button: an SVG tinted with `iconColor`, a white 14 % overlay while hovered or
// pressed.
FocusScope {
    id: root

    property string iconAsset
    property bool hasOnTap: false
    property color iconColor: "transparent"
    property real iconSize: 10
    property color backgroundColor: "transparent"
    property real borderRadius: 0
    property real size: 36
    // What the button does, from the text tables: the icon says nothing to assistive technology.
    property string accessibleName

    readonly property alias hovered: ink.hovered

    signal tapped()

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: root.borderRadius
        color: root.backgroundColor
    }

    SvgIcon {
        anchors.centerIn: parent
        width: root.iconSize
        height: root.iconSize
        path: root.iconAsset
        color: root.iconColor
    }

    CustomInkWell {
        id: ink
        focus: true
        type: CustomInkWell.Type.InkWell
        hasOnTap: root.hasOnTap
        hoverEffect: true
        borderRadius: root.borderRadius
        overlayColor: Qt.rgba(1, 1, 1, 0.14)
        accessibleName: root.accessibleName
        onTapped: root.tapped()
    }
}
