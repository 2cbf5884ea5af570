import QtQuick
import Tavix

// "/device_sessions": the account's signed-in devices, this one first; any other can be signed
// out, or all of them at once behind a barrier.
Item {
    id: page
    objectName: "deviceSessionsView"

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: shell && shell.provided ? shell.provided.deviceSessionsStore || null : null
    readonly property var pendingIds: store ? store.pendingDeleteIds : []

    function isPending(id) {
        for (let i = 0; i < pendingIds.length; ++i) {
            if (Number(pendingIds[i]) === Number(id))
                return true
        }
        return false
    }

    // The list is fresh each time the page is opened.
    AfterFirstFrame { onTriggered: if (page.store) page.store.load() }

    Item {
        id: body
        anchors.fill: parent
        anchors.leftMargin: 17.5
        anchors.rightMargin: 17.5
        anchors.topMargin: 25

        StyledText {
            id: signOutAll
            objectName: "deleteOtherSessionsButton"
            readonly property bool enabledAction: page.store !== null && page.store.canDeleteOthers
            anchors.right: parent.right
            text: L10n.t.deleteOtherSessionsButton
            textStyle: UIThemes.headline11Medium
            color: Qt.tint(UIThemes.greyTextColor, ink.tint)
            function activate() { if (enabledAction) page.store.askDeleteOtherSessions() }
            CustomInkWell {
                id: ink
                anchors.margins: -4
                type: CustomInkWell.Type.GestureDetector
                hasOnTap: signOutAll.enabledAction
                hoverEffect: true
                accessibleName: signOutAll.text
                onTapped: signOutAll.activate()
            }
        }

        Item {
            id: listArea
            anchors.top: signOutAll.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            readonly property int count: page.store ? page.store.sessions.count : 0
            readonly property bool loading: page.store !== null && page.store.isLoading

            Flickable {
                objectName: "deviceSessionsShimmer"
                anchors.fill: parent
                visible: listArea.loading && listArea.count === 0
                contentHeight: shimmer.height
                clip: true
                ShimmerWidgetList {
                    id: shimmer
                    count: 7
                    itemHeight: 52
                    spacing: 10
                    borderRadius: 14
                }
            }

            CustomScrollbarWidget {
                anchors.fill: parent
                visible: listArea.count > 0
                child: ListView {
                    id: sessions
                    objectName: "deviceSessionsList"
                    model: page.store ? page.store.sessions : null
                    spacing: 10
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    footer: Item { width: 1; height: 12 }
                    delegate: DeviceSessionCard {
                        required property var model
                        width: sessions.width - 12
                        sessionId: model.id
                        title: DeviceSessionTexts.titleOf(L10n.t, model.deviceType, model.platform, model.browser)
                        statusLine: DeviceSessionTexts.statusLineOf(L10n.t, model.isCurrent, model.lastSeenAt)
                        isCurrent: model.isCurrent
                        pending: page.isPending(model.id)
                        onRemove: if (page.store) page.store.askDelete(model.id)
                    }
                }
            }

            StyledText {
                objectName: "deviceSessionsEmpty"
                accessibleRole: Accessible.StaticText
                visible: !listArea.loading && listArea.count === 0
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 64
                text: L10n.t.emptyState
                textStyle: UIThemes.headline12Medium
                color: UIThemes.greyTextColor
            }
        }
    }

    // Signing out every other device: nothing on the page takes a tap or a key meanwhile.
    Rectangle {
        id: barrier
        objectName: "deviceSessionsBarrier"
        anchors.fill: parent
        visible: page.store !== null && page.store.isDeletingOthers
        color: Qt.rgba(0, 0, 0, 0.54)
        focus: visible
        onVisibleChanged: if (visible) forceActiveFocus()
        Keys.onPressed: (event) => { event.accepted = true }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: (wheel) => { wheel.accepted = true }
        }
        LoadingIndicator {
            anchors.centerIn: parent
        }
    }
}
