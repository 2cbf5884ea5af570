import QtQuick
import Tavix

// A value with its copy control (and, on the last coupon, the add control); after a copy it
// reads "the data is copied" for 2 seconds and ignores further copies meanwhile.
Rectangle {
    id: field

    property string displayText
    property string value
    property bool canAdd: false
    // What the field holds, for the names of its icon controls.
    property string fieldName

    signal add()

    height: 48
    radius: 12
    color: "#FF141624"

    ReferralFieldState { id: copyState }

    StyledText {
        objectName: "referralFieldText"
        accessibleRole: Accessible.StaticText
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: controls.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: copyState.copied ? L10n.t.dataIsCopied : field.displayText
        textFormat: Text.PlainText
        textStyle: UIThemes.body14Medium
        color: copyState.copied ? "#FF60C37F" : UIThemes.greyTextColor
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Row {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        IconButtonWidget {
            objectName: "referralFieldAdd"
            visible: field.canAdd
            size: 28
            iconSize: 20
            iconAsset: "assets/desktop_icons/plus.svg"
            iconColor: UIThemes.colorWhite
            borderRadius: 14
            hasOnTap: true
            accessibleName: L10n.t.a11yAdd + ": " + field.fieldName
            onTapped: field.add()
        }

        IconButtonWidget {
            objectName: "referralFieldCopy"
            size: 28
            iconSize: 18
            iconAsset: "assets/icons/copy.svg"
            iconColor: UIThemes.colorWhite
            borderRadius: 14
            hasOnTap: !copyState.copied
            accessibleName: L10n.t.a11yCopy + ": " + field.fieldName
            onTapped: copyState.copy(field.value)
        }
    }
}
