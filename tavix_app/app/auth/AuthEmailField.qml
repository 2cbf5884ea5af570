import QtQuick
import Tavix

// The e-mail field of the sign-in forms, over the auth store's e-mail text and its error.
StoreField {
    reportsCaret: true
    storeField: 0
    storeText: store ? store.emailText : ""
    errorKey: store ? store.errorMessageEmail : ""
    hintText: L10n.t.email
    dropWhitespace: true
    enableSuggestions: false
    autocorrect: false
    inputMethodHints: Qt.ImhEmailCharactersOnly
}
