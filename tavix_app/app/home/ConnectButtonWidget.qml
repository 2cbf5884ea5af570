import QtQuick
import Tavix

// The big round button: the whole 250 square takes taps in every state; the arc follows the
// state through the page model's animator. Named by what a tap does.
Item {
    id: button
    objectName: "connectButton"

    property QtObject arc
    property bool isConnected: false

    signal tapped()

    width: 250
    height: 250

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.05)
    }
    Rectangle {
        anchors.centerIn: parent
        width: 200
        height: 200
        radius: 100
        color: Qt.rgba(1, 1, 1, 0.05)

        // Painted into its own texture already; a layer over it would show each value a frame late.
        ProgressArcItem {
            objectName: "progressArc"
            anchors.fill: parent
            progress: button.arc ? button.arc.progress : 0
        }
    }
    DiscShadow {
        objectName: "connectDiscShadow"
        anchors.centerIn: parent
        width: disc.width + 2 * extent
        height: width
        color: Qt.rgba(0, 0, 0, 0.15)
        blurRadius: 20
    }
    GradientBox {
        id: disc
        objectName: "connectDisc"
        anchors.centerIn: parent
        width: 150
        height: 150
        radius: 75
        gradient: UIThemes.connectButtonCircleGradient
        GradientBox {
            objectName: "connectDiscCore"
            anchors.fill: parent
            anchors.margins: 12
            radius: AppPlatformConfig.connectButtonRadius
            gradient: UIThemes.connectButtonLinearGradient
            SvgIcon {
                objectName: "connectIcon"
                anchors.centerIn: parent
                width: 50
                height: 50
                path: button.isConnected ? "assets/icons/x.svg" : "assets/icons/connect.svg"
                tint: UIThemes.greenLightColor
            }
        }
    }
    CustomInkWell {
        objectName: "connectButtonControl"
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: true
        accessibleName: L10n.t ? (button.isConnected ? L10n.t.disconnectVPNButtonTitle : L10n.t.a11yConnect) : ""
        focusRingRadius: width / 2
        onTapped: button.tapped()
    }
}
