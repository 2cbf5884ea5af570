import QtQuick
import QtTest
import Tavix

// The common dialogs and the snack bars, saved as PNGs for review (run under Xvfb).
Rectangle {
    id: window
    width: 1200
    height: 900
    color: UIThemes.darkBlue

    Flow {
        id: dialogs
        // At the origin: grabImage takes a child of a moved positioner from the wrong place.
        width: 1200; padding: 20; spacing: 20

        ErrorAlertDialog { id: plainError; title: "No connection"; message: "Check your internet connection and try again." }
        ErrorAlertDialog { id: recoveryError; title: "Server unavailable"; message: "The service cannot be reached. Paste a recovery code or ask the support chat." }
        ConfirmationAlertDialog { id: confirmation; title: "Sign out?"; message: "You will need to sign in again."; confirmAction: function() {}; cancelAction: function() {} }
        NotificationAlertDialog { id: notification; title: "Done"; message: "Your settings were saved."; confirmAction: function() {} }
        NoInternetDialog { id: noInternet; title: L10n.t.disconnectVpnQuestion; message: L10n.t.serverUnavailableDisconnectVpnMessage }
        SoftUpdateDialog { id: softUpdate }
        RegistrationDialog { id: registration; leadingText: L10n.t.youAuthorizedLike; highlightedText: "user@mail.example"; trailingText: L10n.t.passwordWasSendOnEmail }
    }

    Column {
        id: snackBars
        x: 20; y: 640; width: 520; spacing: 10
        SnackBarWidget { width: 520; message: "Settings saved"; type: SnackBarContentWidget.SnackBarType.Success; showCloseButton: true }
        SnackBarWidget { width: 520; message: "The server did not answer. Try again later."; type: SnackBarContentWidget.SnackBarType.Error }
        SnackBarWidget { width: 520; message: "Wrong password"; plain: true }
    }


    TestCase {
        name: "DialogGallery"
        when: windowShown

        function save(item, name) {
            grabImage(item).save(fakes.screenshotDir + "/" + name + ".png")
        }

        function test_dialogGallery() {
            verify(fakes.screenshotDir !== "")
            fakes.reset()
            fakes.setRecoveryChat("https://t.me/support")
            recoveryError.recovery = fakes.newRecoveryActions()
            recoveryError.dialog = fakes.newDialogSession()
            mouseClick(findChild(recoveryError, "recoveryPaste"))
            fakes.answerClipboard("")
            fakes.answerImport(false)
            waitForRendering(window)
            save(plainError, "dialog_error_plain")
            save(recoveryError, "dialog_error_recovery")
            save(confirmation, "dialog_confirmation")
            save(notification, "dialog_notification")
            save(noInternet, "dialog_no_internet")
            save(softUpdate, "dialog_soft_update")
            save(registration, "dialog_registration")
            save(snackBars, "snack_bars")
            save(window, "dialogs_all")
        }
    }
}
