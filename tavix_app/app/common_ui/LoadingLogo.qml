import QtQuick

// The logo element turning once per second, centred in an area `height` high.
Item {
    id: root

    property real logoSize: 64

    implicitWidth: logoSize
    implicitHeight: 30

    Image {
        objectName: "loading_logo_image"
        anchors.centerIn: parent
        width: root.logoSize
        height: root.logoSize
        sourceSize: Qt.size(root.logoSize, root.logoSize)
        source: "qrc:/assets/desktop_images/logo_element.png"
        smooth: true
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
