import QtQuick
import Tavix

// The common layout of the sign-in pages: the logo, the page's own column, and the support
// footer at the bottom.
Item {
    id: layout

    default property alias content: slot.data
    property QtObject root: null
    property QtObject shell: null
    readonly property QtObject appConfig: root ? (root.provided.appConfigStore ?? null) : null
    readonly property QtObject supportLink: shell ? (shell.provided.supportLink ?? null) : null
    // Rebuilt whenever the remote configuration changes; empty when no valid link results.
    readonly property url footerLink: appConfig && supportLink
                                      ? (appConfig.revision, appConfig.link("site", supportLink.websiteUrl))
                                      : (supportLink ? supportLink.websiteUrl : "")
    // The sign-in pages' form state: the auth store, busy while its request runs.
    readonly property QtObject store: shell ? (shell.provided.authStore ?? null) : null
    readonly property bool busy: store !== null && store._methodIsLoading

    // Takes the keyboard focus out of the form's fields before the page is left.
    function dropFocus() {
        if (Window.window)
            Window.window.contentItem.forceActiveFocus()
    }

    LogoWithNameWidget {
        id: logo
        objectName: "authLogo"
        y: 42
        anchors.horizontalCenter: parent.horizontalCenter
        width: 275
        height: 69
        endpointStore: layout.root ? (layout.root.provided.endpointStore ?? null) : null
    }

    Item {
        id: slot
        objectName: "authPageColumn"
        anchors.top: logo.bottom
        anchors.topMargin: 30
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
    }

    ChatSupportBarWidget {
        id: footer
        objectName: "authFooter"
        visible: layout.footerLink.toString() !== ""
        height: visible ? implicitHeight : 0
        anchors.bottom: parent.bottom
        anchors.bottomMargin: visible ? 31 : 0
        onSupportTapped: layout.supportLink.openSupport(layout.footerLink)
    }
}
