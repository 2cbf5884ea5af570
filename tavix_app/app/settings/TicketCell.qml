import QtQuick
import Tavix

// One row of the tickets list: the subject on one line and the priority bell, the whole card one
// tap area that takes Tab and acts on Enter and Space.
Item {
    id: cell

    property string title
    property color bellColor: "#FF434363"

    signal tapped()

    objectName: "ticketRow"
    implicitHeight: 52
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "#FF141624"
    }

    Text {
        objectName: "ticketRowTitle"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: bell.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: cell.title
        textFormat: Text.PlainText
        font: UIThemes.body14SemiBold.font
        color: Qt.tint(UIThemes.colorWhite, ink.tint)
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    SvgIcon {
        id: bell
        objectName: "ticketRowBell"
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        path: "assets/desktop_icons/bell.svg"
        color: cell.bellColor
    }

    CustomInkWell {
        id: ink
        type: CustomInkWell.Type.InkWell
        hasOnTap: true
        hoverEffect: true
        borderRadius: 14
        accessibleName: cell.title
        onTapped: cell.tapped()
    }
}
