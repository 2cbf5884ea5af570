import QtQuick
import Tavix

// "/selecte_option_create_ticket": the four priorities or departments of the new-ticket form, the
// store's current one checked. A tap writes the choice to the store at once; the page stays.
AppScaffold {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property var provided: shell && shell.provided ? shell.provided : ({})
    property QtObject userStore: provided.userStore || null

    objectName: "selectOptionScreen"
    appBarConfig: AppBarConfig { title: optionConfig.title; titleMaxLines: 1 }

    OptionConfig {
        id: optionConfig
        objectName: "optionConfig"
        userStore: page.userStore
        typeOption: page.parameters ? page.parameters.typeOption : undefined
    }

    body: CustomScrollbarWidget {
        child: ListView {
            id: list
            objectName: "optionList"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: 3
            rightMargin: 10
            model: optionConfig
            delegate: MenuRowWidget {
                id: row
                required property int index
                required property var model
                readonly property bool chosen: model.id === optionConfig.currentId
                objectName: "option_" + model.id
                title: model.title
                shape: "svgWithIcon"
                width: ListView.view ? ListView.view.width - 10 : 0
                hasLeft: false
                contentPaddingLeft: 15
                contentPaddingRight: 15
                contentPaddingTop: 17.5
                contentPaddingBottom: 17.5
                rightGap: 0
                hasOnCardPressed: true
                titleStyle: UIThemes.body14SemiBold
                titleColor: UIThemes.colorWhite
                rightIconPath: chosen ? "assets/desktop_icons/checkbox.svg" : ""
                reserveRightIconSpace: true
                accessibleRole: Accessible.RadioButton
                checkable: true
                checked: chosen
                onCardPressed: optionConfig.choose(index)
            }
        }
    }
}
