import QtQuick
import Tavix

// One message of a ticket's conversation: the user's own on the right in the lighter bubble, the
// support staff's on the left in the dark one, each with its time under it when the server sent one.
Item {
    id: entry

    property string text
    property string time
    property bool own: false
    property real maxBubbleWidth: 320

    readonly property color bubbleColor: own ? "#FF303348" : "#FF141624"

    objectName: own ? "ownMessage" : "staffMessage"
    implicitHeight: bubble.height + (timeText.visible ? timeText.height + 4 : 0)
    height: implicitHeight

    Rectangle {
        id: bubble
        objectName: "messageBubble"
        // Placed by x, not anchors: a row whose message changes sides keeps no stale anchor.
        x: entry.own ? entry.width - width : 0
        width: Math.min(entry.maxBubbleWidth, Math.min(entry.width, body.implicitWidth + 40))
        height: body.height + 30
        radius: 10
        color: entry.bubbleColor

        // The one square corner: bottom right for the user's own, bottom left for the staff's.
        Rectangle {
            width: 10
            height: 10
            color: entry.bubbleColor
            anchors.bottom: parent.bottom
            x: entry.own ? bubble.width - width : 0
        }

        Text {
            id: body
            objectName: "messageText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            x: 20
            y: 15
            width: bubble.width - 40
            text: entry.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: UIThemes.caption12Medium.font
            color: entry.own ? "#FFD5D7E2" : "#FF7C7F90"
        }
    }

    StyledText {
        id: timeText
        objectName: "messageTime"
        accessibleRole: Accessible.StaticText
        visible: entry.time !== ""
        anchors.top: bubble.bottom
        anchors.topMargin: 4
        x: entry.own ? entry.width - width : 0
        text: entry.time
        textFormat: Text.PlainText
        textStyle: UIThemes.caption10Regular
        color: "#FF5E6178"
    }
}
