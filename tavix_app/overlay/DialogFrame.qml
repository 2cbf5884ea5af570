import QtQuick

// One dialog over a barrier. The dialog's type comes from the request; a type that does not
// exist yet is drawn as a plain dialog.
Item {
    id: frame
    objectName: "dialogFrame"

    property QtObject dialog
    property Item content

    anchors.fill: parent

    Component.onCompleted: {
        let item = null
        if (dialog.component !== "") {
            try {
                item = Qt.createQmlObject("import Tavix\n" + dialog.component + " {}", slot, "DialogFrame")
            } catch (error) {
                item = null
            }
        }
        if (!item)
            item = plain.createObject(slot)
        const properties = dialog.properties
        for (const key in properties) {
            if (key in item)
                item[key] = properties[key]
        }
        if ("dialog" in item)
            item.dialog = dialog
        content = item
    }

    Connections {
        target: frame.dialog
        function onClosed() { frame.destroy() }
    }

    Rectangle {
        objectName: "dialogBarrier"
        anchors.fill: parent
        color: "#99000000"

        MouseArea {
            anchors.fill: parent
            onClicked: frame.dialog.dismissByBarrier()
        }
    }

    Item {
        id: slot
        anchors.centerIn: parent
        width: frame.content ? frame.content.implicitWidth : 0
        height: frame.content ? frame.content.implicitHeight : 0
    }

    Component {
        id: plain
        PlainDialog {}
    }
}
