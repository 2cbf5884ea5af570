import QtQuick

// A text in a theme text style; a style's line height in px is applied as a fixed height.
Text {
    property var textStyle

    font: textStyle ? textStyle.font : Qt.font({})
    lineHeightMode: textStyle && textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle && textStyle.lineHeight > 0 ? textStyle.lineHeight : 1.0
}
