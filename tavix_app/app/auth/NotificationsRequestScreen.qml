import QtQuick
import Tavix

// "/notif_permit": the notification step of the first run; continuing starts the start-up again.
MainScaffold {
    id: page
    objectName: "notificationsRequestScreen"

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: root ? (root.provided.splashStore ?? null) : null
    readonly property real imageSide: FirstRunLayout.notificationImageSide(height)

    body: Item {
        Flickable {
            id: scroller
            anchors.top: parent.top
            anchors.topMargin: 100
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: continueButton.top
            anchors.bottomMargin: 20
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: scroller.width

                Item {
                    width: parent.width
                    height: page.imageSide
                    CircleWidget {
                        anchors.centerIn: parent
                        z: -1
                        Item {
                            width: page.imageSide + 20
                            height: page.imageSide
                            Image {
                                objectName: "notificationsImage"
                                x: 20  // shifted 10 to the right of the centre
                                width: page.imageSide
                                height: page.imageSide
                                source: "qrc:/assets/desktop_images/notifications_logo.png"
                                fillMode: Image.PreserveAspectFit
                                smooth: true
                            }
                        }
                    }
                }
                Item { width: 1; height: 24 }
                StyledText {
                    objectName: "notificationsTitle"
                    accessibleRole: Accessible.Heading
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.t.allowPermissionsTitle
                    textStyle: UIThemes.title28Bold
                    color: UIThemes.colorWhite
                }
                Item { width: 1; height: 12 }
                StyledText {
                    objectName: "notificationsDescription"
                    accessibleRole: Accessible.StaticText
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(460, parent.width - 40)
                    text: L10n.t.allowPermissionsDescription
                    textStyle: UIThemes.body14Regular
                    color: UIThemes.colorWhite
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }

        AppButton {
            id: continueButton
            objectName: "notificationsContinue"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 49
            width: 300
            type: AppButton.ButtonType.Blue
            title: L10n.t.continueButton
            hasOnPressed: true
            focus: true
            onPressed: if (page.store) page.store.tapContinue()
        }
    }
}
