import QtQuick
import Tavix

// The sign-in shell's frame: the common page frame with the shell's current page filling it.
MainScaffold {
    id: frame
    objectName: "authFlow"

    property QtObject shell
    property QtObject root
    property Item navigator

    onNavigatorChanged: if (navigator) body = navigator
}
