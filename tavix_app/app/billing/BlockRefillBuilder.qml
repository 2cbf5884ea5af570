import QtQuick
import Tavix

// A titled block of the refill form: the title inside its margin, then the content inside its
// own (a zero margin means none).
Column {
    id: root

    property string title
    property real titleMargin: 0
    property real contentMargin: 0
    default property alias content: slot.data

    spacing: 10

    StyledText {
        x: root.titleMargin
        width: root.width - 2 * root.titleMargin
        text: root.title
        textStyle: UIThemes.title16SemiBold
        color: UIThemes.colorWhite
        accessibleRole: Accessible.Heading
    }

    Item {
        id: slot
        x: root.contentMargin
        width: root.width - 2 * root.contentMargin
        height: childrenRect.height
    }
}
