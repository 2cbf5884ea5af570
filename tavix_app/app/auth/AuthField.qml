import QtQuick
import Tavix

// A field of the sign-in pages over the shell's store: the store keeps the text; every change of
// the value, the caret or the selection (a click into the field is enough) goes to the store,
// which clears the field's errors. Enter only drops the focus.
CustomInputField {
    id: field

    property QtObject store
    property int storeField: 0          // AuthStore::Field: email 0, password 1, repeated 2, referral 3
    property string storeText
    property string errorKey
    property bool dropWhitespace: false
    property bool syncing: false

    height: 46
    // The forms' fields share the fill of the kit's form preset.
    backgroundColor: UIThemes.buttonPrimaryBackgroundIcon
    errorText: errorKey !== "" && L10n.t ? (L10n.t[errorKey] !== undefined ? L10n.t[errorKey] : "") : ""

    function report() {
        if (store && !syncing)
            store.handleFieldChange(storeField, text)
    }
    function setTextQuietly(value, cursor) {
        syncing = true
        text = value
        if (cursor !== undefined)
            inputItem.cursorPosition = Math.max(0, Math.min(cursor, value.length))
        syncing = false
    }

    Component.onCompleted: {
        setTextQuietly(storeText)
        eyeShown = Qt.binding(() => field.passwordToggle && field.text.length > 0)
    }
    onStoreTextChanged: if (text !== storeText) setTextQuietly(storeText)
    onTextEdited: (typed) => {
        if (dropWhitespace) {
            const kept = AuthText.withoutWhitespace(typed)
            if (kept !== typed)
                setTextQuietly(kept, inputItem.cursorPosition - (typed.length - kept.length))
        }
        report()
    }

    Connections {
        target: field.inputItem
        function onCursorPositionChanged() { field.report() }
        function onSelectionStartChanged() { field.report() }
        function onSelectionEndChanged() { field.report() }
        function onActiveFocusChanged() { if (field.inputItem.activeFocus) field.report() }
    }
}
