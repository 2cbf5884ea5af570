import QtQuick
import Tavix

// The main button of a sign-in page: the loading style while the shell's request runs (no tap),
// else blue.
AppButton {
    id: button

    property bool busy: false

    width: 300
    height: 55
    type: busy ? AppButton.ButtonType.Loading : AppButton.ButtonType.Blue
    hasOnPressed: true
}
