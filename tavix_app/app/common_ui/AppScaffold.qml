import QtQuick
import Tavix

// The standard inner page: 25 px gap (desktop), the title bar, 10 px, then the body. On desktop
// the shell around it paints the background; on phone the page brings its own MainScaffold.
Item {
    id: root

    property AppBarConfig appBarConfig: AppBarConfig {}
    property Item body
    // Left and right padding of the body; by default 17.5 on desktop and 10 on phone.
    property real bodyPaddingLeft: AppPlatformConfig.isDesktop ? 17.5 : 10
    property real bodyPaddingRight: bodyPaddingLeft
    property bool useSafeArea: false
    property bool resizeForKeyboard: false

    onBodyChanged: if (body) { body.parent = bodySlot; body.anchors.fill = bodySlot }

    Loader {
        objectName: "app_scaffold_phone_frame"
        anchors.fill: parent
        active: AppPlatformConfig.isPhone
        sourceComponent: MainScaffold { bottomSafeArea: false; resizeForKeyboard: root.resizeForKeyboard }
    }

    AppBarWidget {
        id: bar
        y: AppPlatformConfig.isDesktop ? 25 : 0
        width: root.width
        title: root.appBarConfig.title
        titleMaxLines: root.appBarConfig.titleMaxLines
        trailing: root.appBarConfig.trailing
        onBack: UiNavigator.pop()
    }

    Item {
        id: bodySlot
        anchors.top: bar.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: root.bodyPaddingLeft
        anchors.right: parent.right
        anchors.rightMargin: root.bodyPaddingRight
    }
}
