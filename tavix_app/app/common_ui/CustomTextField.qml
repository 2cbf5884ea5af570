import QtQuick
import Tavix

// The preset input of forms and search boxes: dark fill, never obscured, confirming only gives
// the focus up.
CustomInputField {
    property string valueKey

    objectName: valueKey
    backgroundColor: "#FF141624"
    obscureText: false
    passwordToggle: false
    enableSuggestions: true
    autocorrect: true
    textStyle: UIThemes.withColor(UIThemes.textStyle(500, "caption12Medium"), "#FF7C7F90")
}
