import QtQuick

// Stands for the authentication shell's view around its navigator.
PlainShellFrame {
    objectName: "authFlow"
}
