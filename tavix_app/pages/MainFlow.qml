import QtQuick

// Stands for the desktop shell's view around its navigator.
PlainShellFrame {
    objectName: "mainFlow"

    readonly property bool isNotBackground: shell ? shell.isNotBackground : false
}
