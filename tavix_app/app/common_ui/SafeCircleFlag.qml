import QtQuick
import Tavix

// The round flag of a country code, or the globe for "xx" and codes without a flag.
Image {
    id: root

    property string flagPathIcon
    property real size: 28

    readonly property string flagSource: AssetWidget.flagSource(flagPathIcon)

    objectName: flagSource === "" ? "safe_circle_flag_fallback" : "safe_circle_flag"
    width: size
    height: size
    sourceSize: Qt.size(size, size)
    source: flagSource !== "" ? flagSource : AssetWidget.iconSource("assets/desktop_icons/global.svg")
    smooth: true
}
