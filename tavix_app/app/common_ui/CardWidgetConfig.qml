import QtQuick

// The card's frame: tap, disabled state, corners, border, fill and inner padding.
QtObject {
    property bool hasOnCardPressed: false
    property bool isDisabledCard: false
    property real borderRadius: 0
    property var borderCardColor  // undefined: no border
    property color backgroundCardColor: "transparent"
    property real contentPaddingLeft: 0
    property real contentPaddingTop: 0
    property real contentPaddingRight: 0
    property real contentPaddingBottom: 0
}
