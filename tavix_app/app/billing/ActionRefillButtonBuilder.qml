import QtQuick
import Tavix

// The refill form's floating main button: a rounded tinted box at the bottom centre of its area
// (Qt Quick here has no blur behind it), holding the button; busy shows the spinner and takes no
// tap.
Rectangle {
    id: root

    property string title
    property var gradient
    property int type: AppButton.ButtonType.Blue
    property bool busy: false
    readonly property alias button: button

    signal pressed()

    width: Math.min(parent ? parent.width - 2 * BillingTexts.billingHorizontalPadding : 360, 360) + 16
    height: button.implicitHeight + 16
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 12
    radius: 16
    color: Qt.rgba(0, 0, 0, 0.25)

    AppButton {
        id: button
        objectName: "refill_main_button"
        x: 8
        y: 8
        width: root.width - 16
        title: root.title
        gradient: root.gradient
        type: root.busy ? AppButton.ButtonType.Loading : root.type
        hasOnPressed: true
        onPressed: root.pressed()
    }
}
