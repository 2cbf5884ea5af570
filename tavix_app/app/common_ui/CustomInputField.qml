import QtQuick
import Tavix

// A one-box text input with an inline error at its right end and, for passwords, an eye toggle.
// Obscured input always asks the platform for sensitive, non-predictive, hidden handling.
Rectangle {
    id: root

    property alias text: input.text
    property string hintText
    property var hintStyle
    property var textStyle: UIThemes.caption12Medium
    property color textColor: textStyle && textStyle.color.valid ? textStyle.color : UIThemes.colorWhite
    property string errorText
    property bool obscureText: false
    property bool passwordToggle: false
    property bool enableSuggestions: true
    property bool autocorrect: true
    property Item prefix
    property color backgroundColor: "transparent"
    property real contentPaddingLeft: 24
    property real contentPaddingRight: 24
    property var validator
    property int maxLines: 1
    property real borderRadius: AppPlatformConfig.inputRadius
    property int inputMethodHints: Qt.ImhNone
    property string accessibleName: hintText
    readonly property alias inputItem: input
    readonly property alias obscured: state.obscured
    // Whether the eye is offered: decided from the text present when the field is built.
    property bool eyeShown: passwordToggle && text.length > 0

    signal textEdited(string text)
    signal editingComplete()

    height: 57
    radius: borderRadius
    color: backgroundColor

    QtObject {
        id: state
        property bool obscured: false
        Component.onCompleted: obscured = root.obscureText  // set once, kept afterwards
    }

    Component.onCompleted: eyeShown = passwordToggle && text.length > 0

    onPrefixChanged: if (prefix) prefix.parent = prefixSlot

    // The text input is only as tall and wide as its text area: a press anywhere else in the box
    // (paddings, prefix, error text) focuses it too, with the caret at the nearest position.
    MouseArea {
        id: boxPress
        objectName: "custom_input_field_box"
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: (mouse) => {
            const at = mapToItem(input, mouse.x, mouse.y)
            input.forceActiveFocus(Qt.MouseFocusReason)
            input.cursorPosition = input.positionAt(at.x, input.height / 2)
        }
    }

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        visible: input.activeFocus
        radius: root.radius
        color: "transparent"
        border.width: 2
        border.color: UIThemes.blueText
    }

    Item {
        id: prefixSlot
        visible: root.prefix !== null
        x: root.contentPaddingLeft
        width: root.prefix ? Math.max(30, root.prefix.implicitWidth) : 0
        height: Math.max(15, root.prefix ? root.prefix.implicitHeight : 0)
        anchors.verticalCenter: parent.verticalCenter
    }

    TextInput {
        id: input
        objectName: "custom_input_field_text"
        anchors.left: prefixSlot.visible ? prefixSlot.right : parent.left
        anchors.leftMargin: prefixSlot.visible ? 0 : root.contentPaddingLeft
        anchors.right: eye.visible ? eye.left : error.visible ? error.left : parent.right
        anchors.rightMargin: eye.visible ? 0 : error.visible ? 24 : root.contentPaddingRight
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        activeFocusOnTab: true
        font: root.textStyle ? root.textStyle.font : Qt.font({})
        color: root.textColor
        selectionColor: "#4D7C7F90"
        cursorDelegate: Rectangle { width: 1; color: root.textColor; visible: input.cursorVisible }
        echoMode: state.obscured ? TextInput.Password : TextInput.Normal
        passwordCharacter: "⦁"
        passwordMaskDelay: 0
        // Not `??`: the compiled binding handed the input no validator at all.
        validator: root.validator ? root.validator : null
        inputMethodHints: state.obscured
                          ? (root.inputMethodHints | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText)
                          : (root.inputMethodHints | Qt.ImhNoAutoUppercase
                             | (root.enableSuggestions && root.autocorrect ? 0 : Qt.ImhNoPredictiveText))
        // The application's text input interface reports the password state from the echo mode
        // (Qt's `Accessible.passwordEdit` would blank the name).
        Accessible.role: Accessible.EditableText
        Accessible.name: root.accessibleName
        Accessible.description: root.errorText

        onTextEdited: root.textEdited(text)
        Keys.onReturnPressed: root.confirm()
        Keys.onEnterPressed: root.confirm()

        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0
            text: root.hintText
            textStyle: root.hintStyle ? root.hintStyle : root.textStyle
            color: root.hintStyle && root.hintStyle.color.valid ? root.hintStyle.color : UIThemes.textFieldHintGrey
            elide: Text.ElideRight
            width: input.width
        }
    }

    Item {
        id: eye
        objectName: "custom_input_field_eye"
        visible: root.eyeShown
        width: visible ? 18 + 20 : 0
        height: 30
        anchors.right: error.visible ? error.left : parent.right
        anchors.rightMargin: error.visible ? 24 : 0
        anchors.verticalCenter: parent.verticalCenter

        SvgIcon {
            objectName: "custom_input_field_eye_icon"
            anchors.verticalCenter: parent.verticalCenter
            x: 0
            width: 18
            height: 18
            path: state.obscured ? "assets/desktop_icons/eye_closed.svg" : "assets/desktop_icons/eye.svg"
            color: "#FF7C7F90"
            tint: eyeInk.tint
        }
        CustomInkWell {
            id: eyeInk
            type: CustomInkWell.Type.GestureDetector
            hasOnTap: true
            hoverEffect: true
            accessibleName: L10n.t ? (state.obscured ? L10n.t.a11yShowPassword : L10n.t.a11yHidePassword) : ""
            // Tab goes from the field to the form's next control; the tree's press reaches it.
            tabStop: false
            onTapped: state.obscured = !state.obscured
        }
    }

    StyledText {
        id: error
        objectName: "custom_input_field_error"
        visible: root.errorText !== ""
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        text: root.errorText
        textStyle: UIThemes.withLineHeight(UIThemes.textStyle(500, "caption10Regular"), 13 / 11 * 10)
        color: Qt.rgba(1, 0, 0, 0.5)
        accessibleRole: Accessible.AlertMessage
    }

    // Confirming calls the owner, then gives the focus up.
    function confirm() {
        root.editingComplete()
        input.focus = false
    }

    // A press anywhere outside the field takes the focus away from it.
    TapOutsideWatcher {
        target: root
        active: input.activeFocus
        onTappedOutside: input.focus = false
    }
}
