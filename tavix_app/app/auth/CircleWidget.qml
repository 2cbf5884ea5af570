import QtQuick
import Tavix

// The first-run pages' decoration: seven centred circles behind the child, clipped to its box.
Item {
    id: root

    default property alias content: slot.data
    property real boxSize: 708

    width: boxSize
    height: boxSize
    clip: true

    // One circle from a diameter and a colour, or a gradient (which replaces the colour), with an
    // optional shadow: black at 15 %, no offset, blur 20, drawn as fading rings.
    component Circle: Item {
        id: circle
        property real diameter
        property color color: "transparent"
        property var gradient
        property bool shadow: false
        anchors.centerIn: parent
        width: diameter
        height: diameter

        Repeater {
            model: circle.shadow ? 5 : 0
            Rectangle {
                required property int index
                anchors.centerIn: parent
                width: circle.diameter + (index + 1) * 8
                height: width
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.15 * (1 - (index + 1) / 6) / 2.5)
            }
        }
        Rectangle {
            visible: circle.gradient === undefined
            anchors.fill: parent
            radius: circle.diameter / 2
            color: circle.color
        }
        Loader {
            active: circle.gradient !== undefined
            anchors.fill: parent
            sourceComponent: GradientBox {
                radius: circle.diameter / 2
                gradient: circle.gradient
            }
        }
    }

    readonly property var circles: [
        { diameter: 708, color: UIThemes.greetingCircleBackground },
        { diameter: 474, color: Qt.rgba(1, 1, 1, 0.05) },
        { diameter: 322, color: Qt.rgba(1, 1, 1, 0.05) },
        { diameter: 220, color: Qt.rgba(1, 1, 1, 0.05) },
        { diameter: 150, color: UIThemes.greetingCircleAccent },
        { diameter: 150, gradient: UIThemes.circleGradient, shadow: true },
        { diameter: 150, color: Qt.rgba(1, 1, 1, 0.10), shadow: true }
    ]

    // The software scene graph keeps a picture as large as each round Rectangle: there one item
    // paints them all.
    CircleStack {
        id: painted
        objectName: "paintedCircles"
        anchors.fill: parent
        visible: GraphicsInfo.api === GraphicsInfo.Software
        circles: root.circles
    }
    Repeater {
        model: painted.visible ? [] : root.circles
        Circle {
            required property var modelData
            diameter: modelData.diameter
            color: modelData.color ?? "transparent"
            gradient: modelData.gradient
            shadow: modelData.shadow ?? false
        }
    }

    Item {
        id: slot
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
