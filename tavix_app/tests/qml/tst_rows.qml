import QtQuick
import QtTest
import Tavix

Item {
    id: page
    width: 500
    height: 600

    Component {
        id: cardComponent
        CustomCardWidget {
            width: 400
            config: CardWidgetConfig { borderRadius: 14; contentPaddingLeft: 10; contentPaddingTop: 10; contentPaddingBottom: 10 }
            titleConfig: TitleConfig { title: "Row" }
        }
    }
    Component {
        id: serverComponent
        VpnServerItemWidget { width: 400; flagCode: "de"; title: "Germany"; level: 2 }
    }
    Component {
        id: svgRowComponent
        MenuRowWidget { width: 400; shape: "svgWithIcon"; leftIconPath: "assets/desktop_icons/settings.svg"; title: "Settings" }
    }
    Component {
        id: shimmerListComponent
        ShimmerWidgetList { width: 300 }
    }
    Component {
        id: scrollbarComponent
        CustomScrollbarWidget {
            width: 200
            height: 180
            child: Flickable { contentHeight: 2000 }
        }
    }
    Component {
        id: errorComponent
        ErrorScreen { width: 360; height: 690; windowHeight: 690 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "Rows"
        when: windowShown

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, page, { target: target, signalName: signalName })
        }

        function test_aDisabledCardTakesNoTaps() {
            const card = createTemporaryObject(cardComponent, page)
            card.config.hasOnCardPressed = true
            const pressed = spyOn(card, "cardPressed")
            mouseClick(card)
            compare(pressed.count, 1)
            card.config.isDisabledCard = true
            mouseClick(card)
            compare(pressed.count, 1)
            const layer = findChild(card, "card_disabled_layer")
            verify(layer.visible)
            // No fill: the dimming uses the divider colour at 60 %.
            compare(layer.color, Qt.rgba(UIThemes.dividerColor.r, UIThemes.dividerColor.g, UIThemes.dividerColor.b, 0.6))
        }

        function test_borderInset_data() {
            return [
                { tag: "no border colour", border: undefined, inset: 0 },
                { tag: "transparent border", border: "transparent", inset: 1 },
                { tag: "blue border", border: "#3D83FF", inset: 1 }
            ]
        }
        function test_borderInset(data) {
            const card = createTemporaryObject(cardComponent, page)
            card.config.borderCardColor = data.border
            compare(card.inset, data.inset)
            const title = findChild(card, "card_title")
            compare(title.mapToItem(card, 0, 0).x, 10 + data.inset)
        }

        function test_onlySvgPathsAreDrawnInTheLeftBox() {
            const card = createTemporaryObject(cardComponent, page)
            card.leftIcon = Qt.createQmlObject('import Tavix; LeftIconConfig { boxWidth: 28; boxHeight: 28; leftIconWidth: 18; leftIconHeight: 18; leftIconPath: "assets/images/private_vpn.png" }', card)
            compare(findChild(card, "card_left_icon").path, "")
            compare(findChild(card, "card_left_icon").parent.width, 0)
            card.leftIcon.leftIconPath = "assets/desktop_icons/user.svg"
            compare(findChild(card, "card_left_icon").path, "assets/desktop_icons/user.svg")
            compare(findChild(card, "card_left_icon").parent.width, 28)
        }

        function test_aLongTitleStopsShortOfTheRightText() {
            const card = createTemporaryObject(cardComponent, page, { rightText: "Pro until 17.11.2027" })
            card.titleConfig.title = "My subscriptions with a title far too long for the row"
            const title = findChild(card, "card_title")
            const right = title.parent.mapToItem(card, title.parent.width, 0).x
            const label = findChild(card, "card_right_text")
            verify(label.mapToItem(card, 0, 0).x - right >= 8)
            verify(title.truncated)
        }

        // What changes after a row is made moves its parts: the title column stays between the
        // left slot and the right part, and the row is as tall as its tallest part.
        function test_partsFollowLaterChanges_data() {
            return [
                { tag: "right text", change: card => card.rightText = "English" },
                { tag: "reserved icon space", change: card => {
                      card.rightIconPath = ""
                      card.rightIconWidth = 30
                      card.reserveRightIconSpace = true
                  } },
                { tag: "left widget", change: card => {
                      card.hasLeft = true
                      card.leftWidget = Qt.createQmlObject("import QtQuick; Rectangle { width: 40; height: 44 }", card)
                  } },
                { tag: "left padding", change: card => card.config.contentPaddingLeft = 30 },
                { tag: "border", change: card => card.config.borderCardColor = "#3D83FF" },
                { tag: "narrower row", change: card => card.width = 300 },
                { tag: "second title line", change: card => {
                      card.titleConfig.titleMaxLines = 2
                      card.titleConfig.title = "A title long enough to need a second line in this row, and then some more words"
                  } },
            ]
        }
        function test_partsFollowLaterChanges(data) {
            const card = createTemporaryObject(cardComponent, page, { rightIconPath: "assets/desktop_icons/heart.svg" })
            const left = findChild(card, "card_left_slot")
            const column = findChild(card, "card_title_column")
            const right = findChild(card, "card_right_part")
            const place = () => [left.width, left.height, column.x, column.width, column.height, right.x, right.width,
                                 card.implicitHeight].join()
            const before = place()
            data.change(card)
            verify(place() !== before, "the change moved nothing")
            compare(column.x, left.x + left.width)
            compare(column.x + column.width + (right.width > 0 ? 8 : 0), right.x)
            compare(right.x + right.width, card.width - card.inset - card.contentPaddingRight - card.rightGap)
            compare(card.implicitHeight, Math.max(left.height, column.height, right.height) + card.contentPaddingTop
                    + card.contentPaddingBottom + 2 * card.inset)
        }

        // The items a page gives are moved into their part and stay centred in it (below the
        // title: under it) when they or the part change size later.
        function test_pageItemsSitInTheirParts_data() {
            return [
                { tag: "left widget", part: "card_left_slot", give: (card, item) => {
                      card.hasLeft = true
                      card.leftWidget = item
                  } },
                { tag: "extra", part: "card_right_part", give: (card, item) => card.extra = item },
                { tag: "trailing", part: "card_right_part", give: (card, item) => card.trailing = item },
                { tag: "below title", part: "card_title_column", give: (card, item) => card.belowTitle = item },
            ]
        }
        function test_pageItemsSitInTheirParts(data) {
            const card = createTemporaryObject(cardComponent, page, { rightIconPath: "assets/desktop_icons/heart.svg" })
            const item = Qt.createQmlObject("import QtQuick; Rectangle { width: 30; height: 11 }", card)
            const part = findChild(card, data.part)
            const title = findChild(card, "card_title")
            data.give(card, item)
            compare(item.parent, part)
            for (const height of [11, 60, 7]) {
                item.height = height
                if (data.part === "card_title_column") {
                    compare(item.y, title.height)
                    compare(part.height, title.height + height)
                } else {
                    verify(Math.abs(item.y + height / 2 - part.height / 2) <= 0.5, `${item.y} in ${part.height}`)
                }
            }
        }

        // The flag follows the code and the left widget after the row is made.
        function test_flagFollowsLaterChanges() {
            const row = createTemporaryObject(serverComponent, page)
            const flag = findChild(row, "safe_circle_flag")
            verify(flag.visible)
            verify(flag.source.toString().indexOf("de.svg") >= 0, flag.source)
            compare(flag.sourceSize, Qt.size(28, 28))
            row.flagCode = "xx"
            compare(flag.objectName, "safe_circle_flag_fallback")
            verify(flag.source.toString().indexOf("global.svg") >= 0, flag.source)
            row.flagSize = 20
            compare(flag.width, 20)
            compare(flag.sourceSize, Qt.size(20, 20))
            row.leftWidget = Qt.createQmlObject("import QtQuick; Rectangle { width: 40; height: 44 }", row)
            verify(!flag.visible)
            compare(flag.source.toString(), "")
        }

        function test_heartTapsOnlyTheFavourite() {
            const row = createTemporaryObject(serverComponent, page)
            const tapped = spyOn(row, "tapped")
            const favourite = spyOn(row, "favouriteTapped")
            const heart = findChild(row, "card_right_icon")
            verify(heart.source.toString().indexOf("heart.svg") >= 0)
            mouseClick(heart)
            compare(favourite.count, 1)
            compare(tapped.count, 0)
            mouseClick(row, 150, row.height / 2)
            compare(tapped.count, 1)
            compare(favourite.count, 1)
        }

        function test_aDisabledServerRowIgnoresEvenTheHeart() {
            const row = createTemporaryObject(serverComponent, page, { isDisabled: true })
            const tapped = spyOn(row, "tapped")
            const favourite = spyOn(row, "favouriteTapped")
            mouseClick(findChild(row, "card_right_icon"))
            mouseClick(row, 150, row.height / 2)
            compare(favourite.count, 0)
            compare(tapped.count, 0)
        }

        function test_serverRowParts() {
            const row = createTemporaryObject(serverComponent, page, { isFavourite: true, level: 3, flagCode: "xx" })
            verify(findChild(row, "card_right_icon").source.toString().indexOf("red_heart.svg") >= 0)
            verify(findChild(row, "server_level_icon").source.toString().indexOf("color=ff363656") >= 0)
            verify(findChild(row, "safe_circle_flag_fallback"))
            compare(row.height, 1 + 12 + 28 + 12 + 1)  // the transparent border still insets
        }

        function test_reservedRightIconSpace() {
            const row = createTemporaryObject(svgRowComponent, page, { rightIconPath: "" })
            compare(findChild(row, "card_right_icon").parent.width, 0)
            row.reserveRightIconSpace = true
            compare(findChild(row, "card_right_icon").parent.width, 20)
        }

        function test_shimmerListDefaultsToTenBlocks() {
            const list = createTemporaryObject(shimmerListComponent, page)
            compare(list.children.length - 1, 10)  // the repeater is a child too
        }

        function test_scrollbarThumbIsAtLeast18px() {
            const widget = createTemporaryObject(scrollbarComponent, page)
            const bar = findChild(widget, "custom_scrollbar")
            verify(bar.visible)
            compare(bar.minimumSize, 18 / 180)
            verify(bar.contentItem.height >= 18)
        }

        function test_errorScreenOffersRetryOnlyWithoutInternet() {
            const screen = createTemporaryObject(errorComponent, page, { noInternet: true, isLoading: false })
            const retry = spyOn(screen, "retry")
            const button = findChild(screen, "error_screen_retry")
            verify(button.visible)
            compare(findChild(screen, "error_screen_message").text, "Check your internet connection and try again later")
            mouseClick(button)
            compare(retry.count, 1)
            screen.isLoading = true
            verify(!button.parent.visible)
        }
    }
}
