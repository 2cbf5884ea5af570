import QtQuick
import Tavix

// A horizontally scrollable row of segments; the owner keeps the selection.
Rectangle {
    id: root

    property list<SegmentedItem> items
    property int selectedIndex: 0
    property real padding: 0
    // The colour under the control: a row cut at an edge fades into it there, so the user sees
    // that it scrolls. Transparent: no fade.
    property color edgeColor: "transparent"
    readonly property alias contentX: row.contentX

    signal changed(int index)

    radius: 10
    color: "transparent"
    implicitHeight: 32 + 2 * padding
    implicitWidth: row.contentWidth + 2 * padding

    Flickable {
        id: row
        objectName: "segmented_row"
        anchors.fill: parent
        anchors.margins: root.padding
        contentWidth: segments.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        clip: true

        Row {
            id: segments
            Repeater {
                model: root.items
                delegate: Item {
                    id: segment
                    required property int index
                    required property SegmentedItem modelData
                    readonly property bool selected: index === root.selectedIndex
                    objectName: "segment_" + index
                    width: label.implicitWidth + 24
                    height: 32

                    GradientBox {
                        anchors.fill: parent
                        visible: segment.selected
                        radius: 8
                        gradient: UIThemes.buttonGradientBlue
                        tint: ink.tint
                    }
                    StyledText {
                        id: label
                        anchors.centerIn: parent
                        text: segment.modelData.label
                        textStyle: UIThemes.headline11SemiBold
                        color: Qt.tint(segment.selected ? "white" : UIThemes.greyLightColor, ink.tint)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    CustomInkWell {
                        id: ink
                        type: CustomInkWell.Type.GestureDetector
                        hasOnTap: true
                        hoverEffect: true
                        accessibleRole: Accessible.PageTab
                        accessibleName: segment.modelData.label
                        selected: segment.selected
                        focusRingRadius: 8
                        onTapped: if (!segment.selected) root.changed(segment.index)
                    }
                }
            }
        }
    }

    component EdgeFade: Rectangle {
        property bool leading: false
        anchors.top: row.top
        anchors.bottom: row.bottom
        width: Math.min(24, row.width / 4)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: leading ? root.edgeColor : "transparent" }
            GradientStop { position: 1; color: leading ? "transparent" : root.edgeColor }
        }
    }
    EdgeFade {
        objectName: "segmented_fade_start"
        leading: true
        anchors.left: row.left
        visible: root.edgeColor.a > 0 && row.contentX > 0.5
    }
    EdgeFade {
        objectName: "segmented_fade_end"
        anchors.right: row.right
        visible: root.edgeColor.a > 0 && row.contentX + row.width < row.contentWidth - 0.5
    }

    // The wheel's vertical turn moves the row sideways, at once and within its range.
    WheelHandler {
        target: null
        onWheel: (event) => {
            const range = row.contentWidth - row.width
            if (row.width <= 0 || range <= 0)
                return
            const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
            row.contentX = Math.max(0, Math.min(range, row.contentX - delta))
        }
    }
}
