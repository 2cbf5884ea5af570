import QtQuick

// A raster asset covering `width` x `height` (natural size where not set).
Image {
    property string path

    source: path === "" ? "" : "qrc:/" + path
    fillMode: Image.PreserveAspectCrop
    smooth: true
}
