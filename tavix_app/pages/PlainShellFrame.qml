import QtQuick

// A shell frame that shows its navigator directly; it stays while the shell's pages change.
Item {
    id: frame
    objectName: "plainShellFrame"

    property QtObject shell
    property Item navigator

    onNavigatorChanged: {
        if (navigator) {
            navigator.parent = content
            navigator.anchors.fill = content
        }
    }

    Item {
        id: content
        anchors.fill: parent
    }
}
