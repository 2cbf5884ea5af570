import QtQuick
import QtTest
import Tavix

Item {
    id: page
    width: 600
    height: 500

    Component {
        id: noInternetComponent
        NoInternetDialog {}
    }
    Component {
        id: clearLogsComponent
        ClearLogsDialog {}
    }
    Component {
        id: softUpdateComponent
        SoftUpdateDialog {}
    }
    Component {
        id: registrationComponent
        RegistrationDialog {}
    }
    Component {
        id: forceUpdateComponent
        ForceUpdatePage { width: 600; height: 500 }
    }
    Component {
        id: snackBarComponent
        SnackBarWidget { width: 400 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "UpdateAndNoticeDialogs"
        when: windowShown

        function init() { fakes.reset() }

        function find(root, name) { return findChild(root, name) }

        function closedSpy(session) {
            return createTemporaryObject(spyComponent, page, { target: session, signalName: "closed" })
        }

        function test_noInternetActionsRunTheirFunctions() {
            let disconnected = 0, cancelled = 0
            const dialog = createTemporaryObject(noInternetComponent, page, {
                title: L10n.t.disconnectVpnQuestion, message: L10n.t.serverUnavailableDisconnectVpnMessage,
                disconnectAction: function() { disconnected++ }, cancelAction: function() { cancelled++ }
            })
            const cancel = find(dialog, "noInternetCancel")
            const disconnect = find(dialog, "noInternetDisconnect")
            compare(cancel.label, L10n.t.cancel)
            compare(disconnect.label, L10n.t.disconnectVPNButtonTitle)
            verify(cancel.x < disconnect.x, "cancel comes first")
            compare(disconnect.color, UIThemes.redAccentColor, "disconnect is red")
            mouseClick(disconnect)
            mouseClick(cancel)
            compare(disconnected, 1)
            compare(cancelled, 1)
        }

        function test_clearLogsOffersCancelFirstAndAnswersTheTappedAction_data() {
            return [
                { tag: "cancel", action: "clearLogsCancel", answer: false },
                { tag: "clear", action: "clearLogsConfirm", answer: true }
            ]
        }
        function test_clearLogsOffersCancelFirstAndAnswersTheTappedAction(data) {
            const session = fakes.newDialogSession()
            const closed = closedSpy(session)
            const dialog = createTemporaryObject(clearLogsComponent, page, { dialog: session })
            const cancel = find(dialog, "clearLogsCancel")
            const confirm = find(dialog, "clearLogsConfirm")
            compare(cancel.label, "Отмена")
            compare(confirm.label, "Очистить")
            verify(cancel.x < confirm.x, "cancel comes first")
            mouseClick(find(dialog, data.action))
            compare(closed.count, 1)
            compare(closed.signalArguments[0][0], data.answer)
        }

        function test_noInternetFromARequestAnswersIt() {
            const session = fakes.newDialogSession()
            const closed = closedSpy(session)
            const dialog = createTemporaryObject(noInternetComponent, page, { title: "T", message: "M", dialog: session })
            mouseClick(find(dialog, "noInternetDisconnect"))
            compare(closed.count, 1)
            compare(closed.signalArguments[0][0], true)
        }

        function test_softUpdateActions_data() {
            return [
                { tag: "later stores the label", action: "softUpdateLater", version: "2.4.0", label: "2.4.0+87", putOff: "2.4.0+87", launched: [] },
                { tag: "later with an empty label stores nothing", action: "softUpdateLater", version: "", label: "", putOff: "", launched: [] },
                { tag: "update opens the web site", action: "softUpdateUpdate", version: "2.5.0", label: "2.5.0+1", putOff: "", launched: ["https://site.example"] }
            ]
        }
        function test_softUpdateActions(data) {
            const session = fakes.newDialogSession()
            const closed = closedSpy(session)
            const dialog = createTemporaryObject(softUpdateComponent, page, {
                dialog: session, versionCheckData: fakes.versionCheckData(data.version, data.label)
            })
            compare(find(dialog, "alertTitle").text, L10n.t.softUpdateTitle)
            compare(find(dialog, "softUpdateUpdate").color, UIThemes.redAccentColor)
            mouseClick(find(dialog, data.action))
            tryCompare(closed, "count", 1)
            if (data.putOff !== "")
                compare(fakes.putOffVersion, data.putOff)
            compare(fakes.launchedUrls, data.launched)
        }

        function test_registrationTextIsEscapedAndTheButtonRunsTheAction() {
            let understood = 0
            const session = fakes.newDialogSession()
            const closed = closedSpy(session)
            const dialog = createTemporaryObject(registrationComponent, page, {
                dialog: session, leadingText: "You are signed in as\n", highlightedText: "<b>a&b</b>@mail.example",
                trailingText: ". Check your mail.", action: function() { understood++ }
            })
            const text = find(dialog, "registrationText").text
            verify(text.indexOf("&lt;b&gt;a&amp;b&lt;/b&gt;@mail.example") >= 0, text)
            verify(text.indexOf("as<br>") >= 0, text)
            verify(text.indexOf("<b>") < 0, text)
            mouseClick(find(dialog, "registrationButton"))
            compare(understood, 1)
            compare(closed.count, 0, "the dialog does not close itself")
        }

        function test_forceUpdatePageOpensTheStoreAndClampsThePicture_data() {
            return [
                { tag: "wide", width: 900, height: 700, picture: 220 },
                { tag: "narrow", width: 180, height: 400, picture: 120 },
                { tag: "middle", width: 300, height: 600, picture: 168 }
            ]
        }
        function test_forceUpdatePageOpensTheStoreAndClampsThePicture(data) {
            const updatePage = createTemporaryObject(forceUpdateComponent, page, { width: data.width, height: data.height })
            compare(find(updatePage, "forceUpdatePicture").width, data.picture)
            compare(find(updatePage, "forceUpdateTitle").text, L10n.t.forceUpdateTitle)
            const button = find(updatePage, "forceUpdateButton")
            verify(button.width <= 440)
            mouseClick(button)
            tryCompare(fakes, "launchedUrls", ["https://site.example"])
        }

        function test_forceUpdatePageScrollsWhenTheWindowIsLow() {
            const updatePage = createTemporaryObject(forceUpdateComponent, page, { width: 400, height: 200 })
            const scroll = find(updatePage, "forceUpdateScroll")
            waitForRendering(updatePage)  // the column lays out on polish
            verify(scroll.contentHeight > scroll.height)
        }

        function test_snackBarCloseIconOnlyOnRequest_data() {
            return [
                { tag: "without close", close: false },
                { tag: "with close", close: true }
            ]
        }
        function test_snackBarCloseIconOnlyOnRequest(data) {
            const bar = createTemporaryObject(snackBarComponent, page, {
                message: "Saved", showCloseButton: data.close, type: SnackBarContentWidget.SnackBarType.Success
            })
            const closes = createTemporaryObject(spyComponent, page, { target: bar, signalName: "close" })
            compare(find(bar, "snackBarClose").visible, data.close)
            compare(find(bar, "snackBarBox").border.color, UIThemes.greenLightColor)
            const text = find(bar, "snackBarText")
            const box = find(bar, "snackBarBox")
            if (data.close) {
                mouseClick(find(bar, "snackBarClose"))
                compare(closes.count, 1)
                verify(text.width < box.width - 40)
            } else {
                compare(text.width, box.width - 40, "the message fills the row")
            }
        }

        function test_snackBarSwipeDismisses() {
            const bar = createTemporaryObject(snackBarComponent, page, { message: "Gone", y: 100 })
            const closes = createTemporaryObject(spyComponent, page, { target: bar, signalName: "close" })
            mouseDrag(bar, 50, 20, 40, 0)
            compare(closes.count, 0, "a short move keeps it")
            mouseDrag(bar, 50, 20, 200, 0)
            compare(closes.count, 1)
        }
    }
}
