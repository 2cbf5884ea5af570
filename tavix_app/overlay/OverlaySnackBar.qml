import QtQuick
import Tavix

// The overlay host's snack bar: the navigation facade's message at the bottom of the window.
SnackBarWidget {
    property QtObject navigation

    visible: navigation !== null && navigation.snackBarVisible
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    message: navigation ? navigation.snackBarMessage : ""
    type: navigation && !navigation.snackBarIsError ? SnackBarContentWidget.SnackBarType.Success
                                                    : SnackBarContentWidget.SnackBarType.Error
    showCloseButton: navigation !== null && navigation.snackBarShowCloseButton
    plain: navigation !== null && navigation.snackBarPlain
    onClose: navigation.hideSnackBar()
}
