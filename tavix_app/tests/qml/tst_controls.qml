import QtQuick
import QtTest
import Tavix

Item {
    id: page
    width: 600
    height: 400

    Component {
        id: buttonComponent
        AppButton { width: 200; title: "Go" }
    }
    Component {
        id: fieldComponent
        CustomInputField { width: 300; backgroundColor: "#141624" }
    }
    Component {
        id: textFieldComponent
        CustomTextField { width: 300; valueKey: "search_field" }
    }
    Component {
        id: toggleComponent
        AnimatedToggle {}
    }
    Component {
        id: segmentsComponent
        SegmentedControlWidget {
            items: [
                SegmentedItem { label: "All" },
                SegmentedItem { label: "Favourites" },
                SegmentedItem { label: "Streaming" }
            ]
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    Component {
        id: authLinkComponent
        AuthNavigationButton { title: "Sign in" }
    }
    Component {
        id: alertActionComponent
        AlertActionLabel { label: "Ok" }
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, page, { target: target, signalName: signalName })
        }

        function test_buttonsThatMustNotReact_data() {
            return [
                { tag: "primary without onPressed", type: AppButton.ButtonType.Primary, hasOnPressed: false },
                { tag: "loading with onPressed", type: AppButton.ButtonType.Loading, hasOnPressed: true },
                { tag: "disable with onPressed", type: AppButton.ButtonType.Disable, hasOnPressed: true }
            ]
        }
        function test_buttonsThatMustNotReact(data) {
            const button = createTemporaryObject(buttonComponent, page, { type: data.type, hasOnPressed: data.hasOnPressed })
            const pressed = spyOn(button, "pressed")
            mouseMove(button, 20, 20)
            tryCompare(button, "hovered", true)
            mouseClick(button)
            compare(pressed.count, 0)
            verify(!button.isEnabled)
            compare(button.children[0].tint.a, 0, "no hover tint on a button that does not react")
        }

        function test_enabledButtonPressesAndTintsOnHover() {
            const button = createTemporaryObject(buttonComponent, page, { type: AppButton.ButtonType.Blue, hasOnPressed: true })
            const pressed = spyOn(button, "pressed")
            mouseMove(button, 20, 20)
            tryCompare(button, "hovered", true)
            verify(button.children[0].tint.a > 0)
            mouseClick(button)
            compare(pressed.count, 1)
            // The title may shrink to fit, never grow beyond its style.
            const title = findChild(button, "app_button_title")
            compare(title.fontSizeMode, Text.Fit)
            compare(title.font.pixelSize, 12)
        }

        function test_loadingButtonShowsTheSpinnerInsteadOfTheTitle() {
            const button = createTemporaryObject(buttonComponent, page, { type: AppButton.ButtonType.Loading })
            verify(!findChild(button, "app_button_title").visible)
        }

        // A narrow button keeps its title readable: a second line before any shrinking.
        function test_titleWrapsBeforeItShrinks_data() {
            return [
                { tag: "fits", title: "Отмена", lines: 1 },
                { tag: "too long for one line", title: "Переключить на dev", lines: 2 }
            ]
        }
        function test_titleWrapsBeforeItShrinks(data) {
            const button = createTemporaryObject(buttonComponent, page, { width: 110, height: 40, title: data.title,
                                                                          hasOnPressed: true })
            const label = findChild(button, "app_button_title")
            compare(label.lineCount, data.lines)
            verify(!label.truncated)
            verify(label.contentWidth <= label.width)
        }

        function test_eyeOnlyWithTextAtBuild() {
            const empty = createTemporaryObject(fieldComponent, page, { passwordToggle: true, obscureText: true })
            verify(!findChild(empty, "custom_input_field_eye").visible)

            const filled = createTemporaryObject(fieldComponent, page, { passwordToggle: true, obscureText: true, text: "secret" })
            const eye = findChild(filled, "custom_input_field_eye")
            verify(eye.visible)
            verify(findChild(filled, "custom_input_field_eye_icon").path.endsWith("eye_closed.svg"))
            compare(filled.inputItem.echoMode, TextInput.Password)
            compare(filled.inputItem.passwordCharacter, "⦁")
            mouseClick(eye)
            verify(!filled.obscured)
            compare(filled.inputItem.echoMode, TextInput.Normal)
            verify(findChild(filled, "custom_input_field_eye_icon").path.endsWith("/eye.svg"))
        }

        function test_obscuredFlagIsSetOnce() {
            const field = createTemporaryObject(fieldComponent, page, { obscureText: true })
            field.obscureText = false
            verify(field.obscured)
        }

        function test_obscuredInputIsAlwaysSensitive() {
            const field = createTemporaryObject(fieldComponent, page, { obscureText: true, inputMethodHints: Qt.ImhNone })
            const hints = field.inputItem.inputMethodHints
            verify(hints & Qt.ImhSensitiveData)
            verify(hints & Qt.ImhNoPredictiveText)
            verify(hints & Qt.ImhHiddenText)
        }

        function test_errorTextNarrowsTheTextArea() {
            const plain = createTemporaryObject(fieldComponent, page, { errorText: "" })
            verify(!findChild(plain, "custom_input_field_error").visible)
            const width = plain.inputItem.width
            const withError = createTemporaryObject(fieldComponent, page, { errorText: "Field is empty" })
            verify(findChild(withError, "custom_input_field_error").visible)
            verify(withError.inputItem.width < width)
        }

        function test_enterConfirmsThenDropsTheFocus() {
            const field = createTemporaryObject(fieldComponent, page)
            const done = spyOn(field, "editingComplete")
            const edited = spyOn(field, "textEdited")
            field.inputItem.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(edited.count, 1)
            compare(edited.signalArguments[0][0], "a")
            keyClick(Qt.Key_Return)
            compare(done.count, 1)
            verify(!field.inputItem.activeFocus)
        }

        // The whole box takes the press, not just the text line: paddings, the band above and
        // below the text and the error text at the right end.
        function test_aPressAnywhereInTheBoxFocuses_data() {
            return [
                { tag: "left padding", x: 6, y: 28, caret: 0 },
                { tag: "above the text", x: 150, y: 3, caret: -1 },
                { tag: "below the text", x: 30, y: 54, caret: -1 },
                { tag: "on the error text", x: 270, y: 28, caret: 5 }
            ]
        }
        function test_aPressAnywhereInTheBoxFocuses(data) {
            const field = createTemporaryObject(fieldComponent, page, { text: "hello", errorText: "Error" })
            field.inputItem.cursorPosition = 2
            verify(!field.inputItem.activeFocus)
            mouseClick(field, data.x, data.y)
            verify(field.inputItem.activeFocus, data.tag)
            if (data.caret >= 0)
                compare(field.inputItem.cursorPosition, data.caret)
        }

        function test_aPressOutsideDropsTheFocus() {
            const field = createTemporaryObject(fieldComponent, page, { y: 0 })
            field.inputItem.forceActiveFocus()
            verify(field.inputItem.activeFocus)
            mouseClick(page, 500, 350)
            verify(!field.inputItem.activeFocus)
        }

        function test_confirmingATextFieldOnlyDropsTheFocus() {
            const field = createTemporaryObject(textFieldComponent, page)
            compare(field.objectName, "search_field")
            verify(!field.obscured)
            field.inputItem.forceActiveFocus()
            keyClick(Qt.Key_Enter)
            verify(!field.inputItem.activeFocus)
        }

        function test_toggleStaysControlled() {
            const toggle = createTemporaryObject(toggleComponent, page, { valueSwitch: false })
            const changed = spyOn(toggle, "changed")
            compare(toggle.width, 64)
            compare(toggle.height, 29)
            mouseClick(toggle)
            compare(changed.count, 1)
            compare(changed.signalArguments[0][0], true)
            verify(!toggle.valueSwitch)
            tryCompare(findChild(toggle, "animated_toggle_knob"), "x", 3)
            toggle.valueSwitch = true
            tryCompare(findChild(toggle, "animated_toggle_knob"), "x", 64 - 39 - 3)
        }

        function test_segmentTaps() {
            const control = createTemporaryObject(segmentsComponent, page, { selectedIndex: 1 })
            const changed = spyOn(control, "changed")
            mouseClick(findChild(control, "segment_1"))
            compare(changed.count, 0)
            mouseClick(findChild(control, "segment_2"))
            compare(changed.count, 1)
            compare(changed.signalArguments[0][0], 2)
            compare(control.selectedIndex, 1)
        }

        function test_focusUnderlinesAndKeepsTheStyleFont_data() {
            return [
                { tag: "auth link", component: authLinkComponent, text: "authNavigationTitle", style: UIThemes.body14Regular },
                { tag: "dialog action", component: alertActionComponent, text: "alertActionText", style: UIThemes.body13Bold }
            ]
        }
        function test_focusUnderlinesAndKeepsTheStyleFont(data) {
            const control = createTemporaryObject(data.component, page)
            const label = findChild(control, data.text)
            for (const focused of [false, true]) {
                if (focused)
                    control.forceActiveFocus()
                compare(label.font.underline, focused)
                compare(label.font.family, data.style.font.family)
                compare(label.font.pixelSize, data.style.font.pixelSize)
                compare(label.font.weight, data.style.font.weight)
            }
        }

        function test_wheelMovesAnOverflowingRowOnly() {
            const fitting = createTemporaryObject(segmentsComponent, page, { width: 500 })
            mouseWheel(fitting, 10, 10, 0, -120)
            compare(fitting.contentX, 0)

            const narrow = createTemporaryObject(segmentsComponent, page, { width: 80 })
            const row = findChild(narrow, "segmented_row")
            const range = row.contentWidth - row.width
            verify(range > 0)
            mouseWheel(narrow, 10, 10, 0, -30)
            compare(narrow.contentX, Math.min(30, range))
            mouseWheel(narrow, 10, 10, 0, -1200)
            compare(narrow.contentX, range)
            mouseWheel(narrow, 10, 10, 0, 2400)
            compare(narrow.contentX, 0)
        }

        // A cut row fades out at each edge that has more beyond it.
        function test_cutEdgesFade() {
            const fitting = createTemporaryObject(segmentsComponent, page, { width: 500, edgeColor: "#FF141624" })
            verify(!findChild(fitting, "segmented_fade_start").visible)
            verify(!findChild(fitting, "segmented_fade_end").visible)

            const narrow = createTemporaryObject(segmentsComponent, page, { width: 80, edgeColor: "#FF141624" })
            verify(!findChild(narrow, "segmented_fade_start").visible)
            verify(findChild(narrow, "segmented_fade_end").visible)
            mouseWheel(narrow, 10, 10, 0, -2400)
            verify(findChild(narrow, "segmented_fade_start").visible)
            verify(!findChild(narrow, "segmented_fade_end").visible)
        }
    }
}
