import QtQuick
import Tavix

// A card row in one of five ready-made shapes, named after their constructors:
// "withIconOrText", "svgWithIcon", "flagWithIcon", "flagWithWidgetAndIcon", "svgWithTextAndIcon".
// Each shape sets its own defaults below; every setting can still be given directly.
CustomCardWidget {
    id: row

    property string shape: "withIconOrText"
    // svgWithIcon: edge of the left icon; flagWithIcon: diameter of the flag.
    property real leftIconSize: 18
    property real widthLeftWidget: 28

    readonly property bool svgShape: shape === "svgWithIcon" || shape === "svgWithTextAndIcon"

    borderRadius: 14
    backgroundCardColor: shape === "flagWithIcon" ? "transparent" : "#FF141624"
    hasLeft: shape !== "withIconOrText" || leftWidget !== null
    hasFlag: shape === "flagWithIcon" || shape === "flagWithWidgetAndIcon"
    flagSize: shape === "flagWithIcon" ? widthLeftWidget : 28
    leftPadding: shape === "svgWithIcon" || shape === "flagWithWidgetAndIcon" ? 10 : shape === "withIconOrText" && !leftWidget ? 0 : 9
    leftBoxWidth: svgShape ? 28 : 0
    leftBoxHeight: svgShape ? 28 : 0
    leftBoxRadius: 8
    leftIconWidth: shape === "svgWithIcon" ? leftIconSize : 18
    leftIconHeight: shape === "svgWithIcon" ? leftIconSize : 18
    rightIconWidth: shape === "svgWithIcon" ? 20 : 0
    rightIconHeight: shape === "svgWithIcon" ? 20 : shape === "flagWithWidgetAndIcon" ? 17 : 0
    rightIconColor: shape === "svgWithTextAndIcon" ? "#FF434363" : "transparent"
    rightIconTappable: shape === "flagWithWidgetAndIcon"
    rightGap: shape === "svgWithIcon" ? 8 : shape === "flagWithWidgetAndIcon" ? 20 : 0
}
