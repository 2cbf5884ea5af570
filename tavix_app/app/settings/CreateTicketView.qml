import QtQuick
import QtQuick.Controls.Basic
import Tavix

// "/create_ticket": subject, priority, department and message of a new support ticket, and Send.
// Every value is the user store's; the form state checks the form before the store posts it.
AppScaffold {
    id: page

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property var provided: shell && shell.provided ? shell.provided : ({})
    property QtObject userStore: provided.userStore || null
    property QtObject mainStore: provided.mainStore || null
    property QtObject navigation: root && root.provided ? (root.provided.navigation ?? null) : null
    readonly property bool creating: userStore ? userStore.isCreatingTicket : false

    objectName: "createTicketView"
    appBarConfig: AppBarConfig { title: L10n.t ? L10n.t.newTicket : ""; titleMaxLines: 1 }

    CreateTicketViewState {
        id: form
        objectName: "createTicketState"
        userStore: page.userStore
        mainStore: page.mainStore
        navigation: page.navigation
    }

    body: Item {
        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.bottomMargin: 25
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            // At least as tall as the space: the button sits at the bottom, 20 or more below the sections.
            contentHeight: Math.max(height, sections.height + 20 + send.height)

            Column {
                id: sections
                width: scroller.width
                spacing: 20

                Column {
                    width: parent.width
                    spacing: 10
                    SectionTitle { text: L10n.t ? L10n.t.subject : "" }
                    CustomTextField {
                        id: subject
                        valueKey: "ticketSubject"
                        width: parent.width
                        height: 46
                        accessibleName: L10n.t ? L10n.t.subject : ""
                        textStyle: UIThemes.withColor(UIThemes.textStyle(500, "caption12Medium"), UIThemes.colorWhite)
                        text: page.userStore ? page.userStore.ticketSubjectText : ""
                        onTextEdited: typed => {
                            if (page.userStore) page.userStore.handleFieldChange(UserStore.Field.ticketSubject, typed)
                        }
                        Component.onCompleted: inputItem.activeFocusOnTab = true
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10
                    SectionTitle { text: L10n.t ? L10n.t.priority : "" }
                    TicketSelectionRow {
                        objectName: "ticketPriority"
                        width: parent.width
                        text: form.priorityText
                        chosen: form.priorityChosen
                        accessibleName: L10n.t ? L10n.t.priority : ""
                        onTapped: form.openPriorities()
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10
                    SectionTitle { text: L10n.t ? L10n.t.department : "" }
                    TicketSelectionRow {
                        objectName: "ticketDepartment"
                        width: parent.width
                        text: form.departmentText
                        chosen: form.departmentChosen
                        accessibleName: L10n.t ? L10n.t.department : ""
                        onTapped: form.openDepartments()
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10
                    SectionTitle { text: L10n.t ? L10n.t.message : "" }
                    Rectangle {
                        id: messageBox
                        objectName: "ticketMessageBox"
                        width: parent.width
                        height: 140
                        radius: AppPlatformConfig.inputRadius
                        color: "#FF141624"

                        Flickable {
                            id: messageScroller
                            anchors.fill: parent
                            anchors.leftMargin: 23
                            anchors.topMargin: 23
                            anchors.bottomMargin: 23
                            anchors.rightMargin: 10
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            contentWidth: width
                            contentHeight: message.height
                            function ensureVisible(r) {
                                if (contentY >= r.y)
                                    contentY = r.y
                                else if (contentY + height <= r.y + r.height)
                                    contentY = r.y + r.height - height
                            }
                            TextEdit {
                                id: message
                                objectName: "ticketMessage"
                                property bool syncing: false
                                width: messageScroller.width - 8
                                // At least the box's text area, so a press anywhere in it lands here.
                                height: Math.max(messageScroller.height, contentHeight)
                                // Enter inserts a line break: the text area keeps its keys.
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.PlainText
                                font: UIThemes.caption12Medium.font
                                color: UIThemes.colorWhite
                                selectionColor: "#4D7C7F90"
                                activeFocusOnTab: true
                                Accessible.role: Accessible.EditableText
                                Accessible.name: L10n.t ? L10n.t.message : ""
                                Accessible.multiLine: true
                                onCursorRectangleChanged: messageScroller.ensureVisible(cursorRectangle)
                                onTextChanged: if (!syncing && page.userStore) page.userStore.handleFieldChange(UserStore.Field.message, text)
                                function show(value) {
                                    if (text === value)
                                        return
                                    syncing = true
                                    text = value
                                    syncing = false
                                }
                                Component.onCompleted: show(page.userStore ? page.userStore.messageText : "")
                                Connections {
                                    target: page.userStore
                                    function onMessageTextChanged() { message.show(page.userStore.messageText) }
                                }
                                // Tab leaves the area instead of being typed.
                                Keys.onTabPressed: event => {
                                    const next = message.nextItemInFocusChain(true)
                                    if (next) next.forceActiveFocus(Qt.TabFocusReason)
                                }
                                Keys.onBacktabPressed: event => {
                                    const previous = message.nextItemInFocusChain(false)
                                    if (previous) previous.forceActiveFocus(Qt.BacktabFocusReason)
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            z: -1
                            cursorShape: Qt.IBeamCursor
                            onPressed: message.forceActiveFocus(Qt.MouseFocusReason)
                        }
                        ScrollBar {
                            objectName: "ticketMessageScrollbar"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.top: parent.top
                            anchors.topMargin: 8
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 8
                            width: 3
                            padding: 0
                            orientation: Qt.Vertical
                            visible: messageScroller.contentHeight > messageScroller.height
                            size: messageScroller.visibleArea.heightRatio
                            position: messageScroller.visibleArea.yPosition
                            active: true
                            onPositionChanged: if (pressed) messageScroller.contentY = position * messageScroller.contentHeight
                            contentItem: Rectangle { implicitWidth: 3; radius: 8; color: UIThemes.buttonPrimaryBackgroundIcon }
                            background: Item {}
                        }
                        // A press anywhere else takes the keyboard focus away.
                        TapOutsideWatcher {
                            target: messageBox
                            active: message.activeFocus
                            onTappedOutside: message.focus = false
                        }
                    }
                }
            }

            AppButton {
                id: send
                objectName: "ticketSend"
                anchors.horizontalCenter: parent.horizontalCenter
                y: scroller.contentHeight - height
                width: 200
                title: L10n.t ? L10n.t.send : ""
                type: page.creating ? AppButton.ButtonType.Loading : AppButton.ButtonType.Blue
                hasOnPressed: true
                onPressed: form.send()
            }
        }
    }

    component SectionTitle: StyledText {
        accessibleRole: Accessible.Heading
        textStyle: UIThemes.body14SemiBold
        color: UIThemes.colorWhite
    }
}
