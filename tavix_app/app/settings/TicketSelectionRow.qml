import QtQuick
import Tavix

// A choice of the new-ticket form: the chosen value (white) or the placeholder (grey) and a chevron,
// the whole 40-high row one tap area that takes Tab and acts on Enter and Space.
Item {
    id: row

    property string text
    property bool chosen: true
    property string accessibleName

    signal tapped()

    height: 40

    Rectangle {
        anchors.fill: parent
        radius: AppPlatformConfig.inputRadius
        color: "#FF141624"
    }

    StyledText {
        objectName: "selectionText"
        anchors.left: parent.left
        anchors.leftMargin: 23
        anchors.right: chevron.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textStyle: UIThemes.caption12Medium
        color: Qt.tint(row.chosen ? UIThemes.colorWhite : "#FF7C7F90", ink.tint)
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    SvgIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        path: "assets/desktop_icons/chevron_right.svg"
        color: "#FF434363"
    }

    CustomInkWell {
        id: ink
        type: CustomInkWell.Type.InkWell
        hasOnTap: true
        hoverEffect: true
        borderRadius: AppPlatformConfig.inputRadius
        accessibleName: row.accessibleName + ": " + row.text
        onTapped: row.tapped()
    }
}
