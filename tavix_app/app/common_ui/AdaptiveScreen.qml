import QtQuick
import Tavix

// Shows the content of the running form factor, or `defaultChild` when that one is not given.
Loader {
    property Component phoneChild
    property Component desktopChild
    property Component defaultChild

    readonly property Component chosen: AppPlatformConfig.formFactor === 0 ? phoneChild
                                      : AppPlatformConfig.formFactor === 2 ? desktopChild : null

    sourceComponent: chosen ? chosen : defaultChild
}
