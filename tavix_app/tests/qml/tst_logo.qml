import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tavix

Rectangle {
    id: window
    width: 600
    height: 500

    Component {
        id: logoComponent
        LogoWithNameWidget { width: 220; height: 64; endpointStore: fakes.endpointStore }
    }

    TestCase {
        name: "Logo"
        when: windowShown

        function init() { fakes.reset() }

        function openDialog() {
            const logo = createTemporaryObject(logoComponent, window)
            for (let i = 0; i < 5; ++i) {
                mouseClick(logo)
                fakes.advanceClock(100)
            }
            tryCompare(logo.dialog, "opened", true)
            return logo
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_fourTapsOpenNothing() {
            const logo = createTemporaryObject(logoComponent, window)
            for (let i = 0; i < 4; ++i)
                mouseClick(logo)
            fakes.advanceClock(4000)
            mouseClick(logo)
            verify(!logo.dialog.visible)
        }

        function test_enterConfirmsAndTheRightPasswordOpensTheDeveloperPage() {
            const logo = openDialog()
            const field = findChild(logo.dialog.contentItem, "developer_password_field")
            verify(field.inputItem.activeFocus)
            verify(field.obscured)
            type("open sesame")
            keyClick(Qt.Key_Return)
            tryCompare(logo.dialog, "visible", false)
            compare(fakes.pushed, ["/developer_settings"])
        }

        function test_aWrongPasswordShowsTheMessage() {
            const logo = openDialog()
            type("guess")
            mouseClick(findChild(logo.dialog.footer, "developer_sign_in"))
            tryCompare(logo.dialog, "visible", false)
            compare(fakes.pushed, [])
            compare(fakes.snackBars, ["Incorrect password"])
        }

        function test_cancelOrATapBesideNeverOpensTheDeveloperPage_data() {
            return [ { tag: "cancel", beside: false }, { tag: "tap beside", beside: true } ]
        }
        function test_cancelOrATapBesideNeverOpensTheDeveloperPage(data) {
            const logo = openDialog()
            type("open sesame")
            if (data.beside)
                mouseClick(window, 5, 5)
            else
                mouseClick(findChild(logo.dialog.footer, "developer_cancel"))
            tryCompare(logo.dialog, "visible", false)
            compare(fakes.pushed, [])
            compare(fakes.snackBars, [])
        }

        function test_theSwitchFollowsTheServer() {
            const logo = openDialog()
            const line = findChild(logo.dialog.contentItem, "developer_current_server")
            const button = findChild(logo.dialog.footer, "developer_switch_server")
            compare(line.text, "Current server: Production")
            compare(button.title, "Switch to dev")
            mouseClick(button)  // nothing typed: wrong
            tryCompare(fakes, "snackBars", ["Incorrect password"])
            verify(fakes.usingProdServer())

            mouseClick(findChild(logo.dialog.contentItem, "developer_password_field"))  // the press took the focus
            type("open sesame")
            mouseClick(button)
            tryCompare(line, "text", "Current server: Develop")
            compare(button.title, "Switch to prod")
            compare(fakes.snackBars, ["Incorrect password", "Switched to dev server"])
            verify(logo.dialog.visible)
            mouseClick(button)
            tryCompare(line, "text", "Current server: Production")
            compare(fakes.endpointInitializations, 1)  // only when no override is left
            logo.dialog.close()
        }
    }
}
