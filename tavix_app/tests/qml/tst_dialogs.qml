import QtQuick
import QtTest
import Tavix

Item {
    id: page
    width: 600
    height: 500

    Component {
        id: errorComponent
        ErrorAlertDialog {}
    }
    Component {
        id: confirmationComponent
        ConfirmationAlertDialog {}
    }
    Component {
        id: notificationComponent
        NotificationAlertDialog {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function init() { fakes.reset() }

        function find(root, name) { return findChild(root, name) }

        function recoveryDialog(title) {
            return createTemporaryObject(errorComponent, page, {
                title: title, message: "Server unreachable", recovery: fakes.newRecoveryActions(),
                dialog: fakes.newDialogSession()
            })
        }

        function test_recoveryActionsAreDisabledWhileAPasteRuns() {
            fakes.setRecoveryChat("https://t.me/support")
            const dialog = recoveryDialog("No connection")
            const paste = find(dialog, "recoveryPaste")
            const chat = find(dialog, "recoveryTelegram")
            const ok = find(dialog, "errorOk")
            verify(chat.visible)
            mouseClick(paste)
            verify(!paste.enabled)
            verify(!chat.enabled)
            verify(ok.enabled)
            fakes.answerClipboard("")
            fakes.answerImport(false)
            compare(fakes.importedCodes, [""])
            verify(paste.enabled)
            compare(find(dialog, "recoveryError").text, L10n.t.endpointInvalidCode)
        }

        function test_anAcceptedCodeClosesTheDialogThenCompletes() {
            const dialog = recoveryDialog("No connection")
            const closed = createTemporaryObject(spyComponent, page, { target: dialog.dialog, signalName: "closed" })
            let closedFirst = false
            dialog.dialog.closed.connect(() => { closedFirst = fakes.recoveryCompletions === 0 })
            mouseClick(find(dialog, "recoveryPaste"))
            fakes.answerClipboard("code")
            fakes.answerImport(true)
            compare(closed.count, 1)
            verify(closedFirst)
            compare(fakes.recoveryCompletions, 1)
            compare(fakes.recoveryDismissals, 0)
        }

        function test_okInRecoveryModeDismissesRecovery() {
            const dialog = recoveryDialog("No connection")
            const closed = createTemporaryObject(spyComponent, page, { target: dialog.dialog, signalName: "closed" })
            mouseClick(find(dialog, "errorOk"))
            compare(fakes.recoveryDismissals, 1)
            compare(closed.count, 1)
        }

        function test_titleAndActionsByMode_data() {
            return [
                { tag: "recovery, empty title, no chat", recovery: true, title: "", chat: "", titleShown: false, actions: 2 },
                { tag: "recovery with chat", recovery: true, title: "T", chat: "https://t.me/s", titleShown: true, actions: 3 },
                { tag: "plain, empty title", recovery: false, title: "", chat: "https://t.me/s", titleShown: true, actions: 1 }
            ]
        }
        function test_titleAndActionsByMode(data) {
            fakes.setRecoveryChat(data.chat)
            const dialog = data.recovery ? recoveryDialog(data.title)
                                         : createTemporaryObject(errorComponent, page, { title: data.title, message: "M" })
            compare(find(dialog, "errorTitle").visible, data.titleShown)
            const shown = ["errorOk", "recoveryPaste", "recoveryTelegram"].filter(name => find(dialog, name).visible)
            compare(shown.length, data.actions)
        }

        function test_plainOkRunsItsActionElseCloses() {
            let ran = 0
            const withAction = createTemporaryObject(errorComponent, page, { title: "T", message: "M", okAction: function() { ran++ } })
            mouseClick(find(withAction, "errorOk"))
            compare(ran, 1)
            const session = fakes.newDialogSession()
            const closed = createTemporaryObject(spyComponent, page, { target: session, signalName: "closed" })
            const closing = createTemporaryObject(errorComponent, page, { title: "T", message: "M", dialog: session })
            mouseClick(find(closing, "errorOk"))
            compare(closed.count, 1)
        }

        function test_confirmationDefaultsAndActions() {
            let confirmed = 0, cancelled = 0
            const dialog = createTemporaryObject(confirmationComponent, page, {
                title: "Sign out?", message: "M",
                confirmAction: function() { confirmed++ }, cancelAction: function() { cancelled++ }
            })
            const confirm = find(dialog, "alertConfirm")
            const cancel = find(dialog, "alertCancel")
            compare(confirm.label, "Ok")
            compare(cancel.label, L10n.t.noButton)
            verify(cancel.visible)
            compare(confirm.alignment, Qt.AlignRight)
            mouseClick(confirm)
            mouseClick(cancel)
            compare(confirmed, 1)
            compare(cancelled, 1)
            verify(dialog.visible, "the dialog does not close itself")
        }

        function test_notificationShowsOneCentredOk() {
            const dialog = createTemporaryObject(notificationComponent, page, { title: "Done", message: "M", confirmAction: function() {} })
            compare(find(dialog, "alertConfirm").label, "Ok")
            compare(find(dialog, "alertConfirm").alignment, Qt.AlignHCenter)
            verify(!find(dialog, "alertCancel").visible)
            compare(find(dialog, "alertConfirm").width, find(dialog, "alertBox").width - 40)
        }

        function test_aRequestWithoutActionsGetsTheLabelsAnswer_data() {
            return [
                { tag: "confirm", label: "alertConfirm", answer: true },
                { tag: "cancel", label: "alertCancel", answer: false }
            ]
        }
        function test_aRequestWithoutActionsGetsTheLabelsAnswer(data) {
            const session = fakes.newDialogSession()
            const closed = createTemporaryObject(spyComponent, page, { target: session, signalName: "closed" })
            const dialog = createTemporaryObject(confirmationComponent, page, {
                title: "Switch country?", message: "M", confirmLabel: "Yes", cancelLabel: "No", dialog: session
            })
            verify(find(dialog, "alertCancel").visible)
            mouseClick(find(dialog, data.label))
            compare(closed.count, 1)
            compare(closed.signalArguments[0][0], data.answer)
        }
    }
}
