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
            accessibleName: field.fieldName
            activeFocusOnTab: visible
            Accessible.onPressAction: field.add()
            Keys.onReturnPressed: field.add()
            Keys.onEnterPressed: field.add()
            Keys.onSpacePressed: field.add()
            onTapped: field.add()
            FocusFrame { radiusOfControl: 14 }
        }

        IconButtonWidget {
            objectName: "referralFieldCopy"
            size: 28
            iconSize: 18
            iconAsset: "assets/icons/copy.svg"
            iconColor: UIThemes.colorWhite
            borderRadius: 14
            hasOnTap: !copyState.copied
            accessibleName: field.fieldName
            activeFocusOnTab: true
            Accessible.onPressAction: copyState.copy(field.value)
            Keys.onReturnPressed: copyState.copy(field.value)
            Keys.onEnterPressed: copyState.copy(field.value)
            Keys.onSpacePressed: copyState.copy(field.value)
            onTapped: copyState.copy(field.value)
            FocusFrame { radiusOfControl: 14 }
        }
    }
}
