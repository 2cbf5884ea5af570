import QtQuick

// The router's screens: shells with their frames, and the page on top.
Item {
    id: view

    property QtObject router

    RouterLevel {
        objectName: "routerTopLevel"
        anchors.fill: parent
        router: view.router
    }
}
