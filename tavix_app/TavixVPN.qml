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

        // Made when the quitting starts: until then nothing of it is built, decoded or laid out.
        Loader {
            anchors.fill: parent
            active: root.quitting
            sourceComponent: BlurBackgroundWidget {
                objectName: "quittingBackdrop"
                child: Column {
                    spacing: 20

                    LoadingLogo {
                        objectName: "quittingLogo"
                        anchors.horizontalCenter: parent.horizontalCenter
                        logoSize: 72
                        height: 72
                    }

                    StyledText {
                        objectName: "quittingText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: L10n.t ? L10n.t.quittingApp : ""
                        accessibleRole: Accessible.StaticText
                        color: UIThemes.colorWhite
                        textStyle: UIThemes.body14Bold
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }
}
