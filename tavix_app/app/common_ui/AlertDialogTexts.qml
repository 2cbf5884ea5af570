import QtQuick
import Tavix

// The title and the message of the application's dialog boxes, centred over the box's width.
Column {
    id: texts

    property string title
    property string message

    StyledText {
        objectName: "alertTitle"
        accessibleRole: Accessible.Heading
        width: parent.width
        text: texts.title
        textStyle: UIThemes.body14Bold
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 6 }
    StyledText {
        objectName: "alertMessage"
        accessibleRole: Accessible.StaticText
        x: 30
        width: parent.width - 60
        text: texts.message
        textStyle: UIThemes.headline11Regular
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
