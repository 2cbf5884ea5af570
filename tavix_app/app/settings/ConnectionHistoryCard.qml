import QtQuick
import Tavix

// One connection: status and country, address, period and duration, protocol and device, drawn
// as one picture in the theme's fonts and colours.
ConnectionHistoryCardItem {
    objectName: "connectionHistoryCard"
    radius: 14
    color: "#FF141624"
    font: UIThemes.body12Medium.font
    countryFont: UIThemes.body12Bold.font
    textColor: UIThemes.colorWhite
    labelColor: UIThemes.greyTextColor
    ipLabel: L10n.t.ipAddress

    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleText
}
