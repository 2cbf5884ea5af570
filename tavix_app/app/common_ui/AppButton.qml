import QtQuick
import Tavix

// The large text button. Disable and loading never react; the title only shrinks to fit.
FocusScope {
    id: root

    enum ButtonType { Primary = 0, Secondary = 1, Transparent = 2, Blue = 3, Loading = 4, Disable = 5 }

    property string title
    property int type: AppButton.ButtonType.Primary
    // Whether an onPressed callback is given; handlers connect to pressed().
    property bool hasOnPressed: false
    property var gradient
    property var textStyle
    property int mouseCursor: Qt.ArrowCursor

    readonly property bool isEnabled: hasOnPressed && type !== AppButton.ButtonType.Loading
                                      && type !== AppButton.ButtonType.Disable
    readonly property alias hovered: ink.hovered

    signal pressed()

    implicitHeight: AppPlatformConfig.buttonHeight
    implicitWidth: parent ? parent.width : 0

    GradientBox {
        id: background
        anchors.fill: parent
        radius: AppPlatformConfig.buttonRadius
        gradient: root.gradient ? root.gradient
                : root.type === AppButton.ButtonType.Primary ? UIThemes.buttonGradientPrimary
                : root.type === AppButton.ButtonType.Secondary ? UIThemes.buttonGradientSecondary
                : root.type === AppButton.ButtonType.Blue ? UIThemes.buttonGradientBlue
                : undefined
        color: root.type === AppButton.ButtonType.Loading ? "#FF236DDF"
             : root.type === AppButton.ButtonType.Disable ? UIThemes.buttonBackgroundDisable
             : "transparent"
        tint: ink.tint
    }

    StyledText {
        id: label
        objectName: "app_button_title"
        visible: root.type !== AppButton.ButtonType.Loading
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        text: root.title
        textStyle: root.textStyle ? root.textStyle : UIThemes.withLineHeight(UIThemes.caption12Semibold, 15)
        color: Qt.tint(root.textStyle && root.textStyle.color.valid ? root.textStyle.color : UIThemes.colorWhite, ink.tint)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // A title too long for one line at its size takes a second line before it shrinks, so it
        // stays readable in a narrow button; only what does not fit on two lines is made smaller.
        wrapMode: wraps ? Text.WordWrap : Text.NoWrap
        maximumLineCount: wraps ? 2 : 1
        fontSizeMode: Text.Fit
        minimumPixelSize: 8
        readonly property bool wraps: titleWidth.advanceWidth > width && height >= 2.4 * font.pixelSize
        TextMetrics {
            id: titleWidth
            font: label.font
            text: label.text
        }
    }

    LoadingIndicator {
        visible: root.type === AppButton.ButtonType.Loading
        anchors.centerIn: parent
        color: "white"
    }

    CustomInkWell {
        id: ink
        focus: true
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: root.hasOnPressed && root.type !== AppButton.ButtonType.Disable
        busy: root.type === AppButton.ButtonType.Loading
        hoverEffect: true
        mouseCursor: root.mouseCursor
        accessibleName: root.title
        focusRingRadius: AppPlatformConfig.buttonRadius
        onTapped: root.pressed()
    }
}
