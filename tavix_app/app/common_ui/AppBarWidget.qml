import QtQuick
import Tavix

// The page's title bar: back button, title cut after `titleMaxLines` lines, optional trailing item.
Item {
    id: root

    property string title
    property int titleMaxLines: 1
    property Item trailing

    signal back()

    height: 36
    implicitWidth: parent ? parent.width : 0

    onTrailingChanged: if (trailing) trailing.parent = trailingSlot

    BackButtonWidget {
        id: backButton
        objectName: "app_bar_back"
        x: AppPlatformConfig.isDesktop ? 17.5 : 10
        anchors.verticalCenter: parent.verticalCenter
        onTapped: root.back()
    }

    StyledText {
        id: titleText
        objectName: "app_bar_title"
        anchors.left: backButton.right
        anchors.leftMargin: 25
        anchors.right: trailingSlot.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textStyle: UIThemes.body14Bold
        color: UIThemes.colorWhite
        accessibleRole: Accessible.Heading
        wrapMode: Text.Wrap
        maximumLineCount: root.titleMaxLines
        elide: Text.ElideRight
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: AppPlatformConfig.isDesktop ? 17.5 : 10
        anchors.verticalCenter: parent.verticalCenter
        width: root.trailing ? root.trailing.width : 0
        height: root.trailing ? root.trailing.height : 0
    }
}
