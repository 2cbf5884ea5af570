import QtQuick
import Tavix

// The outbound choice of a running connection; empty unless connected with outbounds.
Item {
    id: picker
    objectName: "outboundPicker"

    property QtObject model

    readonly property bool shown: model ? model.pickerShown : false
    readonly property bool refreshing: model && model.picker ? model.picker.isRefreshing : false

    height: shown ? 74 : 0
    visible: shown

    StyledText {
        x: 14
        y: 6
        text: L10n.t ? L10n.t.protocolTitle : ""
        accessibleRole: Accessible.Heading
        color: UIThemes.greyTextColor
        textStyle: UIThemes.caption12Medium
    }
    SvgIcon {
        id: refreshIcon
        objectName: "refreshOutbounds"
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: 6
        width: 16
        height: 16
        path: "assets/icons/refresh.svg"
        tint: "#8A8DA8"
        RotationAnimation on rotation {
            running: picker.refreshing
            from: 0
            to: 360
            duration: 700
            loops: Animation.Infinite
            onStopped: refreshIcon.rotation = 0
        }
        CustomInkWell {
            anchors.margins: -6
            type: CustomInkWell.Type.GestureDetector
            hasOnTap: true
            busy: picker.refreshing
            accessibleName: L10n.t ? L10n.t.a11yRefreshProtocols : ""
            focusRingRadius: 4
            onTapped: picker.model.refreshOutbounds()
        }
    }
    SegmentedControlWidget {
        id: segments
        objectName: "outboundSegments"
        y: 30
        anchors.left: parent.left; anchors.right: parent.right; anchors.leftMargin: 8; anchors.rightMargin: 8
        height: 36
        edgeColor: "#FF141624"
        selectedIndex: picker.model ? picker.model.pickerIndex : 0
        onChanged: index => {
            if (index !== picker.model.pickerIndex) {
                picker.model.chooseOutbound(index)
            }
        }
    }
    Component {
        id: itemComponent
        SegmentedItem {}
    }
    // The segments made for the previous labels go with them, or every relabelling would keep
    // its objects for the life of the page.
    function rebuildItems() {
        const labels = picker.model ? picker.model.pickerLabels : []
        const previous = []
        for (let i = 0; i < segments.items.length; ++i) {
            previous.push(segments.items[i])
        }
        const items = []
        for (let i = 0; i < labels.length; ++i) {
            items.push(itemComponent.createObject(segments, {label: labels[i]}))
        }
        segments.items = items
        for (const item of previous) {
            item.destroy()
        }
    }
    Connections {
        target: picker.model
        function onPickerLabelsChanged() { picker.rebuildItems() }
    }
    Component.onCompleted: rebuildItems()
}
