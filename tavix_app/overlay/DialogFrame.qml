import QtQuick
import Tavix

// One dialog over a barrier. The dialog's type comes from the request; a type that does not
// exist yet is drawn as a plain dialog. While it is the top dialog it keeps the keyboard focus
// (its first action has it at first); Escape closes it where a tap on the barrier would, and the
// focus goes back where it was.
FocusScope {
    id: frame
    objectName: "dialogFrame"

    property QtObject dialog
    property Item content
    property Item returnFocusTo: null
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
    Keys.onEscapePressed: frame.dialog.dismissByBarrier()

    function holds(item) {
        for (let at = item; at; at = at.parent) {
            if (at === frame)
                return true
        }
        return false
    }
    function takeFocus() {
        const first = frame.nextItemInFocusChain(true)
        if (first && holds(first))
            first.forceActiveFocus(Qt.TabFocusReason)
        else
            frame.forceActiveFocus()
    }

    Connections {
        target: frame.Window.window
        // Tab past the last action (or a click behind the barrier) would reach the page below.
        function onActiveFocusItemChanged() {
            if (frame.topmost && !frame.closing && !frame.holds(frame.Window.activeFocusItem))
                Qt.callLater(() => { if (frame.topmost && !frame.closing) frame.takeFocus() })
        }
    }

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
        returnFocusTo = Window.activeFocusItem
        takeFocus()
    }

    Connections {
        target: frame.dialog
        function onClosed() {
            frame.closing = true
            const back = frame.holds(frame.Window.activeFocusItem) ? frame.returnFocusTo : null
            frame.destroy()
            if (back && back.visible)
                back.forceActiveFocus()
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

    Component {
        id: plain
        PlainDialog {}
    }
}
