import QtQuick
import Tavix

// The blocking page of an unsupported version. Going back does nothing (its route refuses pop);
// the button only opens the store, so the page stays until the application restarts.
MainScaffold {
    id: root
    objectName: "forceUpdatePage"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    UpdateActions { id: updateActions }

    body: Flickable {
        id: scroller
        objectName: "forceUpdateScroll"
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width, 440)
            x: (scroller.width - width) / 2
            readonly property real pictureSize: Math.max(120, Math.min(220, width * 0.56))

            Item { width: 1; height: scroller.height * 0.24 }
            ImageAsset {
                objectName: "forceUpdatePicture"
                anchors.horizontalCenter: parent.horizontalCenter
                width: column.pictureSize
                height: column.pictureSize
                path: "assets/images/update_required.png"
            }
            Item { width: 1; height: 20 }
            StyledText {
                objectName: "forceUpdateTitle"
                accessibleRole: Accessible.Heading
                width: parent.width
                text: L10n.t ? L10n.t.forceUpdateTitle : ""
                textStyle: UIThemes.headline19Medium
                lineHeightMode: Text.FixedHeight
                lineHeight: 23
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 10 }
            StyledText {
                objectName: "forceUpdateMessage"
                accessibleRole: Accessible.StaticText
                width: parent.width
                text: L10n.t ? L10n.t.forceUpdateMessage : ""
                textStyle: UIThemes.headline11Medium
                lineHeightMode: Text.FixedHeight
                lineHeight: 15
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 35 }
            AppButton {
                objectName: "forceUpdateButton"
                width: parent.width
                title: L10n.t ? L10n.t.updateButtonTitle : ""
                type: AppButton.ButtonType.Blue
                hasOnPressed: true
                onPressed: updateActions.update(null)
            }
            Item { width: 1; height: scroller.height * 0.08 }
        }
    }
}
