import QtQuick
import Tavix

// A square contact card, one tap target: the picture (an SVG drawn as an icon, else a bitmap)
// over its label.
Rectangle {
    id: card

    property string imagePath
    property string label

    signal tapped()

    width: 160
    height: 160
    radius: 12
    color: Qt.tint(Qt.rgba(1, 1, 1, 0.1), ink.tint)

    CustomInkWell {
        id: ink
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: true
        hoverEffect: true
        accessibleName: card.label
        focusRingRadius: card.radius
        onTapped: card.tapped()
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 8
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 60
            sourceComponent: card.imagePath.endsWith(".svg") ? vector : bitmap
        }
        StyledText {
            objectName: "contactCardLabel"
            width: parent.width
            text: card.label
            textStyle: UIThemes.headline11Medium
            color: UIThemes.colorWhite
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Component {
        id: vector
        SvgIcon { width: 60; height: 60; path: card.imagePath; color: UIThemes.colorWhite }
    }
    Component {
        id: bitmap
        Image {
            width: 60
            height: 60
            sourceSize: Qt.size(60, 60)
            source: "qrc:/" + card.imagePath
            smooth: true
        }
    }
}
