import QtQuick
import Tavix

// One-button notice in the application's dialog style.
CustomAlertDialog {
    singleButton: true
    cancelAction: undefined
}
