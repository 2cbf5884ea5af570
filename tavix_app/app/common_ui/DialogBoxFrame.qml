import QtQuick
import Tavix

// The box of the application's alert dialogs: its fill, black border and rounded corners, named
// for assistive technology by the dialog's title and message.
Rectangle {
    id: frame

    property string title
    property string message

    color: UIThemes.buttonPrimaryBackgroundIcon
    border.width: 2
    border.color: UIThemes.colorBlack
    radius: 12
    Accessible.role: Accessible.Dialog
    Accessible.name: frame.title
    Accessible.description: frame.message
}
