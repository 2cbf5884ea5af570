import QtQuick
import QtTest
import Tavix

// The blocking update page at the window's design size and in a low window (it scrolls), as PNGs.
Item {
    id: window
    width: 890
    height: 666

    ForceUpdatePage { id: page; anchors.fill: parent }

    TestCase {
        name: "ForceUpdateGallery"
        when: windowShown

        function test_forceUpdatePage() {
            verify(fakes.screenshotDir !== "")
            waitForRendering(window)
            grabImage(window).save(fakes.screenshotDir + "/page_force_update.png")
            page.anchors.fill = undefined
            page.width = 890
            page.height = 360
            waitForRendering(window)
            findChild(page, "forceUpdateScroll").contentY = 120
            waitForRendering(window)
            grabImage(page).save(fakes.screenshotDir + "/page_force_update_low_scrolled.png")
        }
    }
}
