import QtQuick

// Says a short text to assistive technology without moving the focus: an alert in the
// accessibility tree that appears anew each time its text changes (screen readers read an alert
// when it appears). It draws nothing; it lies over its parent, the text it speaks for.
Item {
    id: root

    property string text
    // Off while what it speaks for is not shown.
    property bool active: true

    anchors.fill: parent
    visible: false
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    function announce() {
        visible = false
        visible = active && text !== ""
    }
    onTextChanged: announce()
    onActiveChanged: announce()
}
