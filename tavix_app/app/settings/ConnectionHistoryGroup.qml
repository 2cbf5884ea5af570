import QtQuick
import Tavix

// One day of the history: its title (unless the header line names it) and its cards.
Column {
    id: group

    property string dayKey
    property string titleText
    property bool titleHidden: false
    // The day blocks' model and this block's row in it, where its cards are read.
    property QtObject groups
    property int row: -1

    objectName: "connectionHistoryGroup_" + dayKey
    spacing: 10
    bottomPadding: 10

    StyledText {
        objectName: "connectionHistoryGroupTitle"
        accessibleRole: Accessible.Heading
        visible: !group.titleHidden
        width: parent.width
        text: group.titleText
        textStyle: UIThemes.title16Bold
        color: UIThemes.greyTextColor
    }

    Repeater {
        model: ConnectionHistoryCardsModel {
            groups: group.groups
            row: group.row
        }
        delegate: ConnectionHistoryCard { width: group.width }
    }
}
