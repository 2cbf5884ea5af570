import QtQuick

// What the title bar of an AppScaffold shows.
QtObject {
    property string title
    property int titleMaxLines: 1
    property Item trailing
}
