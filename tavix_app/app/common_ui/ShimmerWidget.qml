import QtQuick
import Tavix

// A loading placeholder block with a moving highlight.
Rectangle {
    id: root

    property real borderRadius: 0

    implicitWidth: parent ? parent.width : 0
    radius: borderRadius
    clip: true
    color: Qt.rgba(UIThemes.pendingLinearGradientEnd.r, UIThemes.pendingLinearGradientEnd.g,
                   UIThemes.pendingLinearGradientEnd.b, 0.4)

    Rectangle {
        id: highlight
        // A page that goes away may resize its placeholders while this context is torn down.
        width: root ? root.width / 3 : 0
        height: root ? root.height : 0
        radius: root ? root.radius : 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop {
                position: 0.5
                color: Qt.rgba(UIThemes.pendingLinearGradientStart.r, UIThemes.pendingLinearGradientStart.g,
                               UIThemes.pendingLinearGradientStart.b, 0.6)
            }
            GradientStop { position: 1; color: "transparent" }
        }
        XAnimator on x {
            from: -highlight.width
            to: root.width
            duration: 1500
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
