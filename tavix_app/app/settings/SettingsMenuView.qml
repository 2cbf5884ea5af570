import QtQuick
import Tavix

// A menu: its rows from a SettingsMenuModel, or as many shimmer bars while the model is loading.
// A tap hands the row to the model, which knows what the row does in this place.
CustomScrollbarWidget {
    id: view

    property SettingsMenuModel model
    readonly property bool loading: model ? model.loading : false
    property alias contentY: list.contentY

    objectName: "settingsMenuView"
    child: loading ? shimmer : list

    Flickable {
        id: shimmer
        objectName: "settingsMenuShimmer"
        visible: view.loading
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: bars.height
        ShimmerWidgetList {
            id: bars
            count: view.model ? view.model.count : 0
            rightPadding: AppPlatformConfig.listPaddingRight
            itemHeight: 52
            spacing: 8
            borderRadius: 14
        }
    }

    ListView {
        id: list
        objectName: "settingsMenuList"
        visible: !view.loading
        boundsBehavior: Flickable.StopAtBounds
        spacing: 8
        model: view.model
        keyNavigationEnabled: true
        delegate: MenuItemWidget {
            required property int index
            required property var model
            item: model.item
            name: model.name
            iconPath: model.iconPath
            additionalText: model.additionalText
            selected: model.selected
            trailingIconPath: model.trailingIconPath
            // Clear of the scrollbar's thumb.
            width: ListView.view ? ListView.view.width - AppPlatformConfig.listPaddingRight : 0
            onTapped: view.model.activate(index)
        }
    }
}
