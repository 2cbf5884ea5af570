import QtQuick
import Tavix

// Two-button confirmation in the application's dialog style.
CustomAlertDialog {
    singleButton: false
}
