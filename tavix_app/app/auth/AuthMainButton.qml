import QtQuick
import Tavix

// The main button of a sign-in page: the loading style while the shell's request runs (no tap),
// else blue; focusable, acting on Enter or Space.
AppButton {
    id: button

    property bool busy: false

    width: 300
    height: 55
    type: busy ? AppButton.ButtonType.Loading : AppButton.ButtonType.Blue
    hasOnPressed: true
    activeFocusOnTab: true
    Keys.onReturnPressed: if (isEnabled) pressed()
    Keys.onEnterPressed: if (isEnabled) pressed()
    Keys.onSpacePressed: if (isEnabled) pressed()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: AppPlatformConfig.buttonRadius + 3
        color: "transparent"
        border.color: UIThemes.colorWhite
        border.width: 1
        visible: button.activeFocus
    }
}
