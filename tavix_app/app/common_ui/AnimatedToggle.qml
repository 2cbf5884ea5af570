import QtQuick
import Tavix

// The on/off switch. It shows `valueSwitch` only: a tap asks the owner for the opposite value.
FocusScope {
    id: root

    property bool valueSwitch: false
    property color activeColor: UIThemes.activeSwitchColor
    property color inactiveColor: UIThemes.inactiveSwitchColor
    // The setting it switches, as its row shows it.
    property string accessibleName

    readonly property alias hovered: ink.hovered

    signal changed(bool value)

    width: 64
    height: 29

    Rectangle {
        id: track
        anchors.fill: parent
        radius: 14
        color: Qt.tint(root.valueSwitch ? root.activeColor : root.inactiveColor, ink.tint)
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        Rectangle {
            id: knob
            objectName: "animated_toggle_knob"
            y: 3
            width: 39
            height: 23
            radius: 13
            x: root.valueSwitch ? track.width - width - 3 : 3
            color: Qt.tint("white", ink.tint)
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        }
    }

    CustomInkWell {
        id: ink
        focus: true
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: true
        hoverEffect: true
        accessibleRole: Accessible.CheckBox
        accessibleName: root.accessibleName
        checkable: true
        checked: root.valueSwitch
        focusRingRadius: 14
        onTapped: root.changed(!root.valueSwitch)
    }
}
