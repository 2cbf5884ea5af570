import QtQuick
import Tavix

// A form field over a store that keeps its text: the field shows the store's text (a clear in the
// store reaches it), and reports its changes through the store's `handleFieldChange`, which clears
// the field's error. Text edits always report; with `reportsCaret` a move of the caret or the
// selection reports too (a click into the field is enough to clear its error). Enter only drops the
// focus.
CustomInputField {
    id: field

    property QtObject store
    property int storeField: 0          // the store's Field enumeration value
    property string storeText
    property string errorKey
    property bool dropWhitespace: false
    property bool reportsCaret: false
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
        enabled: field.reportsCaret
        function onCursorPositionChanged() { field.report() }
        function onSelectionStartChanged() { field.report() }
        function onSelectionEndChanged() { field.report() }
        function onActiveFocusChanged() { if (field.inputItem.activeFocus) field.report() }
    }
}
