import QtQuick
import Tavix

// A payment system's or option's icon from the service, 20 x 20, or no box at all while there is
// nothing to draw. Resolved again when the service's address changes.
Item {
    id: root

    property string icon
    property QtObject assetStore

    readonly property bool shown: root.icon !== "" && !state.empty

    width: shown ? 20 : 0
    height: shown ? 20 : 0
    Accessible.ignored: true

    BillingPaymentIconState {
        id: state
        address: root.icon === "" || !root.assetStore ? ""
                 : (root.assetStore.revision, root.assetStore.resolve(root.icon))
    }

    SvgPicture {
        id: picture
        objectName: "billing_payment_icon_picture"
        anchors.fill: parent
        visible: root.shown && !state.fallback && valid
        svgData: state.svgData
    }

    SvgIcon {
        objectName: "billing_payment_icon_fallback"
        anchors.fill: parent
        visible: root.shown && (state.fallback || !picture.valid)
        path: "assets/desktop_icons/balance.svg"
    }
}
