import QtQuick
import Tavix

// The root view: empty until the interface language is known, then the router's shell with the
// quitting overlay over every page.
Item {
    id: root
    objectName: "tavixVpnRoot"

    property QtObject rootState: typeof tavixRootState !== "undefined" ? tavixRootState : null
    onWidthChanged: ScreenScale.setWindowSize(width, height)
    onHeightChanged: ScreenScale.setWindowSize(width, height)

    readonly property bool quitting: rootState !== null && rootState.trayStore !== null && rootState.trayStore.quitting

    Loader {
        objectName: "applicationShell"
        anchors.fill: parent
        active: root.rootState !== null && !root.rootState.isLoadingLocale
        sourceComponent: Item {
            RouterView {
                anchors.fill: parent
                router: root.rootState.router
            }
            OverlayHost {
                anchors.fill: parent
                navigation: root.rootState.navigation
            }
        }
    }

    // Takes every click, wheel turn and key while the application shuts down.
    MouseArea {
        objectName: "quittingOverlay"
        anchors.fill: parent
        visible: root.quitting
        enabled: root.quitting
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
        Keys.onPressed: event => event.accepted = true
        focus: root.quitting

        // Stands in for the blur until the UI kit brings its background.
        Rectangle {
            anchors.fill: parent
            color: "#B3000000"
        }

        Column {
            anchors.centerIn: parent
            spacing: 20

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72
                height: 72
                radius: 36
                color: "transparent"
                border.color: "white"
                border.width: 4
                RotationAnimator on rotation {
                    running: root.quitting
                    from: 0
                    to: 360
                    loops: Animation.Infinite
                    duration: 1200
                }
            }

            Text {
                objectName: "quittingText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.t ? L10n.t.quittingApp : ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: "white"
                font.pixelSize: 14
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
