import QtQuick
import Tavix

// An SVG picture sent as Base64 text, or `fallback` (an empty 0 x 0 item by default) when the
// text is not a usable SVG.
Item {
    id: root

    property string text
    property Component fallback
    readonly property bool showsPicture: picture.valid

    implicitWidth: picture.valid ? picture.naturalSize.width : fallbackLoader.implicitWidth
    implicitHeight: picture.valid ? picture.naturalSize.height : fallbackLoader.implicitHeight

    SvgPicture {
        id: picture
        objectName: "svg_from_base64_picture"
        anchors.fill: parent
        svgData: AssetWidget.svgFromBase64Bytes(root.text)
    }

    Loader {
        id: fallbackLoader
        objectName: "svg_from_base64_fallback"
        anchors.fill: parent
        active: !picture.valid && root.fallback !== null
        sourceComponent: root.fallback
    }
}
