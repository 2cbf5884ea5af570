import QtQuick
import QtTest
import Tavix

Item {
    id: page
    width: 890
    height: 666

    Component {
        id: adaptiveComponent
        AdaptiveScreen {
            phoneChild: Component { Item { objectName: "phone" } }
            defaultChild: Component { Item { objectName: "default" } }
        }
    }
    Component {
        id: scaffoldComponent
        AppScaffold {
            width: 400
            height: 300
            appBarConfig: AppBarConfig { title: "A title far too long to fit into the bar of this rather narrow page" }
            body: Rectangle { objectName: "body"; color: "transparent" }
        }
    }
    Component {
        id: navigationComponent
        AdaptiveNavigationBarWidget { height: 600 }
    }
    Component {
        id: mainScaffoldComponent
        MainScaffold {
            width: 300
            height: 200
            body: Rectangle { objectName: "page_body"; color: "transparent" }
        }
    }
    Component {
        id: supportComponent
        ChatSupportBarWidget { width: 360 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "Frames"
        when: windowShown

        readonly property int home: 0
        readonly property int servers: 1
        readonly property int settings: 2
        readonly property int personalSettings: 3
        readonly property int vip: 4

        function cleanup() {
            fakes.useFormFactor(2)
            fakes.reset()
        }

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, page, { target: target, signalName: signalName })
        }

        function test_adaptiveScreenPicksTheFormFactor() {
            const desktop = createTemporaryObject(adaptiveComponent, page)
            compare(desktop.item.objectName, "default")
            fakes.useFormFactor(0)
            const phone = createTemporaryObject(adaptiveComponent, page)
            compare(phone.item.objectName, "phone")
        }

        function test_scaffoldBackgroundOnlyOnPhone() {
            const desktop = createTemporaryObject(scaffoldComponent, page)
            verify(!findChild(desktop, "main_scaffold_background"))
            fakes.useFormFactor(0)
            const phone = createTemporaryObject(scaffoldComponent, page)
            verify(findChild(phone, "main_scaffold_background"))
        }

        function test_longTitleIsCutAndBackStaysVisible() {
            const scaffold = createTemporaryObject(scaffoldComponent, page)
            const title = findChild(scaffold, "app_bar_title")
            verify(title.truncated)
            compare(title.lineCount, 1)
            const back = findChild(scaffold, "app_bar_back")
            verify(back.visible)
            verify(back.x + back.width <= title.x)
            mouseClick(back)
            compare(fakes.pops, 1)
        }

        function test_scaffoldBodyLayout() {
            const scaffold = createTemporaryObject(scaffoldComponent, page)
            const body = findChild(scaffold, "body")
            const topLeft = body.mapToItem(scaffold, 0, 0)
            compare(topLeft.x, 17.5)
            compare(topLeft.y, 25 + 36 + 10)
        }

        function test_navigationEntries_data() {
            return [
                { tag: "desktop, main group only", formFactor: 2, items: [home, servers, settings, personalSettings], shown: [home, settings, personalSettings], bottom: false },
                { tag: "phone", formFactor: 0, items: [home, servers, settings, personalSettings], shown: [home, servers, settings, personalSettings], bottom: false },
                { tag: "desktop with vip", formFactor: 2, items: [home, settings, personalSettings, vip], shown: [home, settings, personalSettings, vip], bottom: true }
            ]
        }
        function test_navigationEntries(data) {
            fakes.useFormFactor(data.formFactor)
            const bar = createTemporaryObject(navigationComponent, page, { items: data.items, selectedItem: home })
            for (let item = 0; item <= 4; ++item) {
                const entry = findChild(bar, "navigation_item_" + item)
                compare(entry !== null, data.shown.indexOf(item) >= 0, "entry " + item)
            }
            compare(findChild(bar, "navigation_bottom_group").visible, data.bottom)
        }

        function test_vipShowsNoLabelAndTurnsOrangeWhenSelected() {
            const bar = createTemporaryObject(navigationComponent, page, { items: [home, settings, vip], selectedItem: vip })
            verify(!findChild(bar, "navigation_label_" + vip).visible)
            verify(findChild(bar, "navigation_icon_" + vip).source.toString().indexOf("gradient=") >= 0)
            verify(findChild(bar, "navigation_icon_" + home).source.toString().indexOf("gradient=") < 0)
        }

        function test_homeKeepsItsColoursWhenSelected() {
            const bar = createTemporaryObject(navigationComponent, page, { items: [home, settings], selectedItem: home })
            verify(findChild(bar, "navigation_icon_" + home).source.toString().indexOf("gradient=") < 0)
            compare(findChild(bar, "navigation_label_" + home).color, UIThemes.navigationBarSelectedItemColor)
            compare(findChild(bar, "navigation_label_" + home).text, "Home")
        }

        function test_tappingTheSelectedEntryReportsItAgain() {
            const bar = createTemporaryObject(navigationComponent, page, { items: [home, settings], selectedItem: settings })
            const selected = spyOn(bar, "itemSelected")
            mouseClick(findChild(bar, "navigation_item_" + settings))
            mouseClick(findChild(bar, "navigation_item_" + settings))
            compare(selected.count, 2)
            compare(selected.signalArguments[1][0], settings)
        }

        function test_unknownSelectionSelectsNothing() {
            const bar = createTemporaryObject(navigationComponent, page, { items: [home, settings, personalSettings], selectedItem: vip })
            for (const item of [home, settings, personalSettings]) {
                verify(findChild(bar, "navigation_label_" + item).color !== UIThemes.navigationBarSelectedItemColor)
                verify(findChild(bar, "navigation_icon_" + item).source.toString().indexOf("gradient=") < 0)
            }
        }

        function test_mainScaffoldPaintsItsGradientOncePerSize() {
            const scaffold = createTemporaryObject(mainScaffoldComponent, page)
            const background = findChild(scaffold, "main_scaffold_background")
            tryVerify(() => background.paintCount > 0)
            waitForRendering(scaffold)
            const painted = background.paintCount
            findChild(scaffold, "page_body").color = "red"
            waitForRendering(scaffold)
            compare(background.paintCount, painted)
            scaffold.width = 320
            tryVerify(() => background.paintCount > painted)
        }

        function test_supportLinkTaps() {
            const bar = createTemporaryObject(supportComponent, page)
            const tapped = spyOn(bar, "supportTapped")
            mouseClick(findChild(bar, "chat_support_link"))
            compare(tapped.count, 1)
        }
    }
}
