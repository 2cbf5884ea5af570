import QtQuick
import Tavix

// "/splash": the turning logo while the start-up runs; without internet the message and a retry.
MainScaffold {
    id: page
    objectName: "splashPage"

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: root ? (root.provided.splashStore ?? null) : null

    body: ErrorScreen {
        objectName: "splashErrorScreen"
        noInternet: page.store !== null && page.store.isNoInternet
        isLoading: page.store !== null && page.store.isLoading
        onRetry: page.store.tapRefresh()
    }
}
