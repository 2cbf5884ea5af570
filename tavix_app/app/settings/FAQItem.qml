import QtQuick
import Tavix

// One question on a rounded card: a tap opens or closes it; the answer exists only while open;
// the arrow turns half a turn in 300 ms. Server texts are shown as plain text.
Rectangle {
    id: faqItem

    property string question
    property string answer
    property bool open: false

    width: parent ? parent.width : 0
    height: content.height + 24
    radius: 12
    color: "#FF141624"

    function toggle() { open = !open }

    // No highlight on tap; the open state is the question's checked state.
    CustomInkWell {
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: true
        accessibleName: faqItem.question
        checkable: true
        checked: faqItem.open
        focusRingRadius: faqItem.radius
        onTapped: faqItem.toggle()
    }

    Column {
        id: content
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(questionText.height, arrow.height)
            StyledText {
                id: questionText
                objectName: "faqQuestion"
                anchors.left: parent.left
                anchors.right: arrow.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: faqItem.question
                textFormat: Text.PlainText
                textStyle: UIThemes.headline12Medium
                color: UIThemes.colorWhite
                wrapMode: Text.Wrap
            }
            SvgIcon {
                id: arrow
                objectName: "faqArrow"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                path: "assets/icons/faq_arrow.svg"
                color: UIThemes.colorWhite
                rotation: faqItem.open ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: 300 } }
            }
        }

        Loader {
            objectName: "faqAnswer"
            active: faqItem.open
            visible: active
            width: parent.width
            sourceComponent: StyledText {
                accessibleRole: Accessible.StaticText
                text: faqItem.answer
                textFormat: Text.PlainText
                textStyle: UIThemes.caption10Regular
                color: UIThemes.textFieldHintGrey
                wrapMode: Text.Wrap
            }
        }
    }
}
