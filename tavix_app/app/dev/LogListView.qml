import QtQuick
import Tavix

// The rows of a log page, built lazily, or the empty text. Each refresh scrolls to the newest
// entry after the next frame, in 200 ms.
Item {
    id: view

    property LogEntriesModel model
    property string emptyText
    property Component rowDelegate

    StyledText {
        objectName: "logEmptyText"
        accessibleRole: Accessible.StaticText
        anchors.centerIn: parent
        visible: view.model && view.model.count === 0
        text: view.emptyText
        textStyle: UIThemes.body14Regular
        color: UIThemes.inactiveText
    }

    ListView {
        id: list
        objectName: "logList"
        anchors.fill: parent
        visible: view.model && view.model.count > 0
        clip: true
        model: view.model
        delegate: view.rowDelegate
        boundsBehavior: Flickable.StopAtBounds
    }

    NumberAnimation {
        id: scroll
        target: list
        property: "contentY"
        duration: 200
        easing.type: Easing.OutCubic
        onFinished: list.positionViewAtEnd()
    }

    function scrollToEnd() {
        if (!list.visible)
            return
        list.forceLayout()
        scroll.stop()
        scroll.to = Math.max(list.originY, list.originY + list.contentHeight - list.height)
        scroll.start()
    }

    Connections {
        target: view.model
        function onReloaded() { Qt.callLater(view.scrollToEnd) }
    }
    Component.onCompleted: Qt.callLater(view.scrollToEnd)
}
