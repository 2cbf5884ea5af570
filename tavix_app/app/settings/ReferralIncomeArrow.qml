import QtQuick
import QtQuick.Shapes

// The popover's arrow: a triangle in a strip as wide as the popover, its tip 10 to the right of
// the offset, pointing up.
Shape {
    id: arrow

    property real arrowOffset: 0
    property color color: "#FF141624"

    antialiasing: true
    ShapePath {
        strokeWidth: -1
        fillColor: arrow.color
        startX: arrow.arrowOffset; startY: 11
        PathLine { x: arrow.arrowOffset + 10; y: 0 }
        PathLine { x: arrow.arrowOffset + 20; y: 11 }
        PathLine { x: arrow.arrowOffset; y: 11 }
    }
}
