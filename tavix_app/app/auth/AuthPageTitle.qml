import QtQuick
import Tavix

// The heading above a sign-in form, centred over the form's width.
StyledText {
    accessibleRole: Accessible.Heading
    textStyle: UIThemes.title20Bold
    color: UIThemes.colorWhite
    horizontalAlignment: Text.AlignHCenter
}
