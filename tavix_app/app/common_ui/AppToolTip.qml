import QtQuick
import QtQuick.Controls.Basic
import Tavix

// A tooltip in the theme's colours and type face, in place of the style's light default.
ToolTip {
    id: tip

    contentItem: StyledText {
        objectName: "tooltipText"
        text: tip.text
        textStyle: UIThemes.caption12Medium
        color: UIThemes.colorWhite
    }
    background: Rectangle {
        color: UIThemes.buttonPrimaryBackgroundIcon
        radius: 8
        border.width: 1
        border.color: UIThemes.secondaryIconColor
    }
}
