import QtQuick
import Tavix

// A password field of the sign-in forms: hidden text with its eye toggle, over the auth store's
// password and its error unless the form points it at another of the store's fields.
StoreField {
    reportsCaret: true
    storeField: 1
    storeText: store ? store.passwordText : ""
    errorKey: store ? store.errorMessagePassword : ""
    hintText: L10n.t.password
    obscureText: true
    passwordToggle: true
}
