import QtQuick
import Tavix

// A text in a theme text style; a style's line height in px is applied as a fixed height.
// Underline through `underline`: a `font.underline:` set by a user of this type replaces the
// whole style font with the default one.
// A text that carries meaning gives `accessibleRole` (StaticText, Heading, AlertMessage): the
// accessibility tree then shows it with its text, markup removed, as the name. Without a role it
// is decoration and stays out of the tree.
Text {
    property var textStyle
    property bool underline: false
    property int accessibleRole: Accessible.NoRole

    font: !textStyle ? Qt.font({ underline: underline })
          : !underline ? textStyle.font
          : Qt.font({ family: textStyle.font.family, weight: textStyle.font.weight, pixelSize: textStyle.font.pixelSize,
                      italic: textStyle.font.italic, letterSpacing: textStyle.font.letterSpacing, underline: true })
    lineHeightMode: textStyle && textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle && textStyle.lineHeight > 0 ? textStyle.lineHeight : 1.0

    // An empty text says nothing: it stays out of the tree too.
    Accessible.ignored: accessibleRole === Accessible.NoRole || text === ""
    Accessible.role: accessibleRole
    Accessible.name: accessibleRole === Accessible.NoRole ? "" : AccessibleText.plain(text, textFormat)
}
