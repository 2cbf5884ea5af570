import QtQuick
import Tavix

// An SVG icon fetched from the first of `addresses` that gives one; an empty 17 x 20 box while
// loading, `placeholder` when none did. Each change cross-fades over 200 ms.
Item {
    id: root

    property var addresses: []
    property Component placeholder
    readonly property bool loading: loader.loading

    width: 17
    height: 20

    NetworkSvgWidgetState {
        id: loader
        addresses: root.addresses
    }

    SvgPicture {
        id: picture
        objectName: "network_svg_picture"
        anchors.fill: parent
        svgData: loader.svgBytes
        opacity: !loader.loading && valid ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    Loader {
        objectName: "network_svg_placeholder"
        anchors.fill: parent
        active: !loader.loading && !picture.valid
        sourceComponent: root.placeholder
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
