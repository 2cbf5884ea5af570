import QtQuick
import Tavix

// The rule a new password has to meet, in small grey text under the fields that take one.
StyledText {
    accessibleRole: Accessible.StaticText
    text: "* " + L10n.t.badPassword
    textStyle: UIThemes.caption10Regular
    color: UIThemes.textFieldHintGrey
    wrapMode: Text.Wrap
}
