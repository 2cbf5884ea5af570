import QtQuick
import Tavix

// "/ticket_chat": the selected ticket's messages, newest at the bottom, and the input with its
// send mark; a closed ticket shows a notice in place of the input. Everything is the user store's.
AppScaffold {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property var provided: shell && shell.provided ? shell.provided : ({})
    property QtObject userStore: provided.userStore || null
    // Read once, as soon as the store is there: leaving clears the store's selection while this
    // page is still on its way out.
    property string ticketTitle: ""
    property bool titleRead: false
    readonly property bool loading: userStore ? userStore.isLoadingMessagesTicket : false
    readonly property bool closed: userStore ? userStore.selectedTicket.state === 3 : false
    readonly property bool sending: userStore ? userStore.isSendingMessage : false
    // Whether the message list is longer than its viewport.
    readonly property bool hasScrollExtent: !loading && list.contentHeight > list.height

    objectName: "chatScreen"
    appBarConfig: AppBarConfig { title: page.ticketTitle; titleMaxLines: 2 }
    function readTitle() {
        if (!titleRead && userStore) {
            ticketTitle = userStore.selectedTicket.name
            titleRead = true
        }
    }
    Component.onCompleted: readTitle()
    onUserStoreChanged: readTitle()

    ChatScreenState { id: chatState }

    body: Item {
        id: content

        CustomScrollbarWidget {
            id: messages
            objectName: "chatMessages"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: inputBox.top
            anchors.bottomMargin: 12
            child: page.loading ? placeholder : list
        }

        // Five shimmering bubbles, counted from the bottom: left, right, left, right, left. Their
        // corners are all round: a square corner laid over the translucent shimmer would show.
        ListView {
            id: placeholder
            objectName: "chatPlaceholder"
            visible: page.loading
            interactive: false
            verticalLayoutDirection: ListView.BottomToTop
            spacing: 12
            rightMargin: 10
            model: 5
            delegate: Item {
                id: slot
                required property int index
                readonly property bool onLeft: index % 2 === 0
                width: ListView.view ? ListView.view.width - 10 : 0
                height: 40
                ShimmerWidget {
                    objectName: slot.onLeft ? "placeholderLeft" : "placeholderRight"
                    x: slot.onLeft ? 0 : slot.width - width
                    width: Math.min(320, slot.width)
                    height: 40
                    borderRadius: 10
                }
            }
        }

        ListView {
            id: list
            objectName: "chatList"
            visible: !page.loading
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            verticalLayoutDirection: ListView.BottomToTop
            spacing: 12
            rightMargin: 10
            model: page.userStore ? page.userStore.messageTicketList : null
            delegate: ChatBubble {
                required property var model
                width: ListView.view ? ListView.view.width - 10 : 0
                text: model.text
                own: model.userId !== 0
                time: model.created !== "" ? chatState.formatDate(model.created) : ""
            }

            NumberAnimation {
                id: toNewest
                target: list
                property: "contentY"
                duration: 200
                easing.type: Easing.InQuad
            }
            // Offset 0 is the newest message at the bottom.
            function scrollToNewest() {
                const from = contentY
                positionViewAtBeginning()
                const to = contentY
                contentY = from
                toNewest.stop()
                toNewest.from = from
                toNewest.to = to
                toNewest.start()
            }
        }

        Connections {
            target: page.userStore
            function onScrollChatToTop() { list.scrollToNewest() }
        }

        Rectangle {
            id: inputBox
            objectName: "chatInputBox"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 15
            anchors.left: parent.left
            width: page.hasScrollExtent ? parent.width - 10 : parent.width
            height: 57
            radius: AppPlatformConfig.inputRadius
            color: "#FF141624"

            StyledText {
                objectName: "ticketWasClosed"
                accessibleRole: Accessible.StaticText
                visible: page.closed
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t ? L10n.t.ticketWasClosed : ""
                textStyle: UIThemes.caption12Medium
                color: "#FF7C7F90"
                elide: Text.ElideRight
            }

            CustomTextField {
                id: input
                valueKey: "chatMessage"
                visible: !page.closed
                anchors.left: parent.left
                anchors.right: sendControl.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                backgroundColor: "transparent"
                contentPaddingRight: 0
                hintText: L10n.t ? L10n.t.message + "..." : ""
                textStyle: UIThemes.withColor(UIThemes.textStyle(500, "caption12Medium"), UIThemes.colorWhite)
                hintStyle: UIThemes.withColor(UIThemes.textStyle(500, "caption12Medium"), "#FF7C7F90")
                text: page.userStore ? page.userStore.messageText : ""
                onTextEdited: typed => {
                    if (page.userStore) page.userStore.handleFieldChange(UserStore.Field.message, typed)
                }
                Component.onCompleted: inputItem.activeFocusOnTab = true
            }

            Item {
                id: sendControl
                objectName: "chatSend"
                visible: !page.closed
                anchors.right: parent.right
                anchors.rightMargin: 23
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                function send() {
                    if (!page.sending && page.userStore)
                        page.userStore.sendMessage()
                }

                SvgIcon {
                    objectName: "chatSendIcon"
                    visible: !page.sending
                    anchors.fill: parent
                    path: "assets/desktop_icons/chat_send.svg"
                    tint: sendInk.tint
                }
                Item {
                    objectName: "chatSending"
                    visible: page.sending
                    anchors.fill: parent
                    LoadingIndicator {
                        anchors.centerIn: parent
                        scale: 16 / 30
                        color: "#FF7C7F90"
                    }
                }
                CustomInkWell {
                    id: sendInk
                    type: CustomInkWell.Type.GestureDetector
                    hasOnTap: !page.sending
                    hoverEffect: true
                    accessibleName: L10n.t ? L10n.t.send : ""
                    focusRingRadius: 4
                    onTapped: sendControl.send()
                }
            }
        }
    }
}
