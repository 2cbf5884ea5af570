import QtQuick
import QtTest
import Tavix

Item {
    id: page
    width: 400
    height: 400

    Component {
        id: flagComponent
        SafeCircleFlag { size: 28 }
    }
    Component {
        id: base64Component
        SvgFromBase64 {
            width: 40
            height: 40
            fallback: Component { Rectangle { objectName: "fallback_box"; color: "red" } }
        }
    }
    Component {
        id: blurComponent
        BlurBackgroundWidget { child: Rectangle { objectName: "dialog_box"; width: 100; height: 50 } }
    }

    TestCase {
        name: "Images"
        when: windowShown

        function test_flags_data() {
            return [
                { tag: "upper case with blanks", code: " GB ", name: "safe_circle_flag" },
                { tag: "xx", code: "xx", name: "safe_circle_flag_fallback" },
                { tag: "empty", code: "", name: "safe_circle_flag_fallback" },
                { tag: "outside the list", code: "zz", name: "safe_circle_flag_fallback" }
            ]
        }
        function test_flags(data) {
            const flag = createTemporaryObject(flagComponent, page, { flagPathIcon: data.code })
            compare(flag.objectName, data.name)
            tryCompare(flag, "status", Image.Ready)
            compare(flag.width, 28)
        }

        function test_base64Pictures_data() {
            const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><circle cx="12" cy="12" r="10" fill="#3b82f6"/></svg>'
            return [
                { tag: "svg with an upper-case prefix", text: "DATA:IMAGE/SVG+XML;BASE64," + Qt.btoa(svg), picture: true },
                { tag: "png", text: "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", picture: false },
                { tag: "svg text that cannot be drawn", text: Qt.btoa("<svg <<<"), picture: false }
            ]
        }
        function test_base64Pictures(data) {
            const view = createTemporaryObject(base64Component, page, { text: data.text })
            compare(view.showsPicture, data.picture)
            compare(findChild(view, "fallback_box") !== null, !data.picture)
        }

        function test_blurBackgroundDimsAndCentres() {
            const backdrop = createTemporaryObject(blurComponent, page)
            compare(backdrop.color, Qt.rgba(UIThemes.darkBlue.r, UIThemes.darkBlue.g, UIThemes.darkBlue.b, 0.8))
            const box = findChild(backdrop, "dialog_box")
            compare(box.x, (page.width - 100) / 2)
            compare(box.width, 100)
        }
    }
}
