import QtQuick
import QtQuick.Shapes

// The small endless spinner: a three-quarter arc of stroke 2, 30 x 30 unless sized otherwise.
Item {
    id: root

    property color color: "white"

    implicitWidth: 30
    implicitHeight: 30

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2; centerY: root.height / 2
                radiusX: Math.max(0, root.width / 2 - 1); radiusY: Math.max(0, root.height / 2 - 1)
                startAngle: -90
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
