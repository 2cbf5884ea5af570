import QtQuick
import Tavix

// An SVG asset at `width` x `height` (natural where not set), coloured when `color` is given,
// drawn in `gradient` when given, with the hover `tint` laid over its pixels.
Image {
    property string path
    property color color: "transparent"
    property var gradient
    property color tint: "transparent"

    source: path === "" ? "" : gradient ? AssetWidget.gradientSource(path, gradient, tint)
                                        : AssetWidget.iconSource(path, color, tint)
    sourceSize.width: width > 0 ? width : -1
    sourceSize.height: height > 0 ? height : -1
    fillMode: Image.Stretch
    smooth: true
}
