import QtQuick
import Tavix

// One menu row: the entry's icon on a gradient square, its name, the additional text and an arrow.
// The open entry is `selected` (drawn bold, and marked so in the accessibility tree).
MenuRowWidget {
    id: row

    property int item: -1
    property string name
    property string iconPath
    property string additionalText
    property string trailingIconPath

    signal tapped()

    readonly property var idleGradient: {
        const g = UIThemes.buttonGradientBlue
        g.start = Qt.point(1, 0)
        g.end = Qt.point(0, 1)
        return g
    }

    objectName: "menuItem_" + item
    shape: "svgWithTextAndIcon"
    height: 52
    contentPaddingLeft: 10
    contentPaddingRight: 12
    contentPaddingTop: 12
    contentPaddingBottom: 12
    hasOnCardPressed: true
    title: name
    titleStyle: selected ? UIThemes.body14Bold : UIThemes.headline14Medium
    titleColor: UIThemes.colorWhite
    leftIconPath: iconPath
    leftIconBackgroundGradient: selected ? UIThemes.buttonGradientSecondary : idleGradient
    rightText: additionalText
    rightTextStyle: selected ? UIThemes.body14Bold : UIThemes.body14Regular
    rightIconWidth: 16
    rightIconHeight: 16
    rightIconPath: trailingIconPath

    onCardPressed: tapped()
}
