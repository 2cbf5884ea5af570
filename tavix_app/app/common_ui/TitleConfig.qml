import QtQuick

// The card's title and what lies under it.
QtObject {
    property string title
    property var titleStyle
    property int titleMaxLines: 1
    property Item belowTitle
}
