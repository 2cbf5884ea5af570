import QtQuick
import Tavix

// One dialog over a barrier. The dialog's type comes from the request; a type that does not
// exist yet is drawn as a plain dialog. While it is the top dialog it keeps the keyboard focus
// (its first action has it at first); Escape closes it where a tap on the barrier would, and the
// focus goes back where it was.
DialogFocusScope {
    id: frame
    objectName: "dialogFrame"

    property QtObject dialog
    property Item content
    property bool closing: false
    // The newest frame of the layer (the layer holds the snack bar too).
    readonly property bool topmost: {
        const siblings = parent ? parent.children : []
        for (let i = siblings.length - 1; i >= 0; --i) {
            if (siblings[i].objectName === "dialogFrame")
                return siblings[i] === frame
        }
        return false
    }

    anchors.fill: parent
    active: false
    holdsFocus: topmost && !closing
    Keys.onEscapePressed: frame.dialog.dismissByBarrier()

    Component.onCompleted: {
        let item = null
        if (dialog.componentUrl.toString() !== "")
            item = Qt.createComponent(dialog.componentUrl).createObject(slot)
        // Loaded only here: most dialogs have a type of their own.
        if (!item)
            item = Qt.createComponent("PlainDialog.qml").createObject(slot)
        const properties = dialog.properties
        for (const key in properties) {
            if (key in item)
                item[key] = properties[key]
        }
        if ("dialog" in item)
            item.dialog = dialog
        content = item
        active = true
    }

    Connections {
        target: frame.dialog
        function onClosed() {
            frame.closing = true
            frame.active = false
            frame.destroy()
        }
    }

    Rectangle {
        objectName: "dialogBarrier"
        anchors.fill: parent
        color: UIThemes.barrierColor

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
}
