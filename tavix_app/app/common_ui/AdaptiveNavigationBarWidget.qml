import QtQuick
import Tavix

// The shell's navigation: a side bar on desktop, a bottom bar on phone. Tapping an entry always
// reports it, also when it is the selected one.
Rectangle {
    id: root

    property int selectedItem: -1
    property var items: []

    signal itemSelected(int item)

    // SidebarItems values, as the shell's store hands them over.
    readonly property int home: 0
    readonly property int vip: 4
    // Per side-bar entry: icon, group, form factors, icon sizes on phone and desktop (0: natural).
    readonly property var properties: [
        { icon: "assets/desktop_images/logo_element.png", main: true, desktop: true, phone: true, phoneSize: [22, 22], desktopSize: [30, 30] },
        { icon: "assets/icons/servers.svg", main: true, desktop: false, phone: true, phoneSize: [13, 16], desktopSize: [0, 0] },
        { icon: "assets/desktop_icons/settings.svg", main: true, desktop: true, phone: true, phoneSize: [22, 22], desktopSize: [21, 22] },
        { icon: "assets/desktop_icons/user.svg", main: true, desktop: true, phone: true, phoneSize: [12, 16], desktopSize: [19, 24] },
        { icon: "assets/desktop_images/vip_sidebar.png", main: false, desktop: true, phone: false, phoneSize: [24, 34], desktopSize: [24, 34] }
    ]
    readonly property bool desktop: AppPlatformConfig.isDesktop
    readonly property var mainGroup: items.filter(i => properties[i] && properties[i].main
                                                       && (desktop ? properties[i].desktop : properties[i].phone))
    readonly property var bottomGroup: desktop ? items.filter(i => properties[i] && !properties[i].main && properties[i].desktop) : []

    width: desktop ? 64 : (parent ? parent.width : 0)
    height: desktop ? (parent ? parent.height : 0) : 60
    color: desktop ? UIThemes.darkBlue : UIThemes.pendingLinearGradientEnd

    Rectangle {
        // The 1 px edge toward the page.
        color: UIThemes.extraDarkBlue
        width: root.desktop ? 1 : root.width
        height: root.desktop ? root.height : 1
        anchors.right: root.desktop ? parent.right : undefined
    }

    component Entry: FocusScope {
        id: entry
        required property int modelData
        readonly property var props: root.properties[modelData]
        readonly property bool selected: modelData === root.selectedItem
        readonly property var size: root.desktop ? props.desktopSize : props.phoneSize
        objectName: "navigation_item_" + modelData
        width: root.desktop ? 64 : (root.width - 90) / Math.max(1, root.mainGroup.length)
        height: root.desktop ? 50 : 59

        Column {
            anchors.centerIn: parent
            spacing: 5
            Item {
                width: Math.max(icon.width, 1)
                height: root.desktop ? icon.height : 22
                anchors.horizontalCenter: parent.horizontalCenter
                SvgIcon {
                    id: icon
                    objectName: "navigation_icon_" + entry.modelData
                    anchors.centerIn: parent
                    path: entry.props.icon
                    width: entry.size[0] > 0 ? entry.size[0] : implicitWidth
                    height: entry.size[1] > 0 ? entry.size[1] : implicitHeight
                    gradient: entry.selected && entry.modelData !== root.home
                              ? UIThemes.buttonGradientSecondary : undefined
                    tint: ink.tint
                }
            }
            StyledText {
                objectName: "navigation_label_" + entry.modelData
                visible: entry.modelData !== root.vip
                anchors.horizontalCenter: parent.horizontalCenter
                text: EnumNames.sidebarItems(entry.modelData, L10n.t)
                textStyle: UIThemes.navigationBarItemText
                color: Qt.tint(entry.selected ? UIThemes.navigationBarSelectedItemColor : UIThemes.colorWhite, ink.tint)
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
        CustomInkWell {
            id: ink
            focus: true
            type: CustomInkWell.Type.GestureDetector
            hasOnTap: true
            hoverEffect: true
            accessibleRole: Accessible.PageTab
            accessibleName: EnumNames.sidebarItems(entry.modelData, L10n.t)
            selected: entry.selected
            focusRingRadius: 8
            onTapped: root.itemSelected(entry.modelData)
        }
    }

    Column {
        visible: root.desktop
        y: 58
        spacing: 30
        Repeater { model: root.desktop ? root.mainGroup : []; delegate: Entry {} }
    }

    Column {
        objectName: "navigation_bottom_group"
        visible: root.bottomGroup.length > 0
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        spacing: 30
        Repeater { model: root.bottomGroup; delegate: Entry {} }
    }

    Row {
        visible: !root.desktop
        x: 45
        width: root.width - 90
        Repeater { model: root.desktop ? [] : root.mainGroup; delegate: Entry {} }
    }
}
