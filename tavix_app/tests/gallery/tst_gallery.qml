import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tavix

// Every common control in its states, saved as PNGs for review (run under Xvfb).
Rectangle {
    id: window
    width: 1200
    height: 1060
    color: UIThemes.darkBlue

    readonly property string svg: '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><rect x="2" y="2" width="20" height="20" rx="5" fill="#D8AE35"/></svg>'

    Column {
        id: buttons
        x: 20; y: 20; spacing: 10; width: 240
        AppButton { objectName: "primary"; width: 240; title: "Connect"; hasOnPressed: true }
        AppButton { objectName: "hoveredPrimary"; width: 240; title: "Connect (hovered)"; hasOnPressed: true }
        AppButton { width: 240; title: "Secondary"; type: AppButton.ButtonType.Secondary; hasOnPressed: true }
        AppButton { width: 240; title: "Blue"; type: AppButton.ButtonType.Blue; hasOnPressed: true }
        AppButton { width: 240; title: "Loading"; type: AppButton.ButtonType.Loading; hasOnPressed: true }
        AppButton { width: 240; title: "Disabled"; type: AppButton.ButtonType.Disable; hasOnPressed: true }
        AppButton { width: 120; title: "A title that must shrink to fit"; hasOnPressed: true }
        Row {
            spacing: 10
            IconButtonWidget { size: 36; borderRadius: 8; backgroundColor: UIThemes.buttonPrimaryBackgroundIcon; iconAsset: "assets/desktop_icons/arrow_left.svg"; iconColor: "white"; hasOnTap: true }
            IconButtonWidget { objectName: "pressedIcon"; size: 36; borderRadius: 8; backgroundColor: UIThemes.buttonPrimaryBackgroundIcon; iconAsset: "assets/desktop_icons/settings.svg"; iconSize: 18; iconColor: "white"; hasOnTap: true }
            AnimatedToggle { valueSwitch: true }
            AnimatedToggle { valueSwitch: false }
        }
    }

    Column {
        id: inputs
        x: 280; y: 20; spacing: 10; width: 320
        CustomInputField { width: 320; backgroundColor: "#141624"; hintText: "Email" }
        CustomInputField { width: 320; backgroundColor: "#141624"; text: "secret123"; obscureText: true; passwordToggle: true }
        CustomInputField { width: 320; backgroundColor: "#141624"; text: "shown"; passwordToggle: true; errorText: "Check your password" }
        CustomTextField { width: 320; hintText: "Search"; valueKey: "search" }
        SegmentedControlWidget {
            width: 320
            selectedIndex: 1
            items: [ SegmentedItem { label: "Country" }, SegmentedItem { label: "Favourites" }, SegmentedItem { label: "Streaming" } ]
        }
        ChatSupportBarWidget { width: 320 }
        AppBarWidget { width: 320; title: "Connection history of this device over the whole month"; titleMaxLines: 1 }
    }

    Row {
        id: frames
        x: 620; y: 20; spacing: 20; height: 420
        AdaptiveNavigationBarWidget { height: 420; items: [0, 1, 2, 3, 4]; selectedItem: 0 }
        AdaptiveNavigationBarWidget { height: 420; items: [0, 2, 3, 4]; selectedItem: 4 }
        AdaptiveNavigationBarWidget { objectName: "hoveredBar"; height: 420; items: [0, 2, 3]; selectedItem: 2 }
        MainScaffold {
            width: 200; height: 420
            body: Column {
                spacing: 10
                LoadingLogo { logoSize: 64; height: 80; width: 200 }
                Row { spacing: 20; x: 20; LoadingIndicator { color: "white" } LoadingIndicator { color: "#FAC637" } }
                EmptyStateWidget { width: 200; height: 180; text: "No servers found" }
            }
        }
    }

    Column {
        id: rows
        x: 20; y: 540; spacing: 8; width: 400
        VpnServerItemWidget { width: 400; flagCode: "DE "; title: "Germany"; level: 2; isVip: true }
        VpnServerItemWidget { width: 400; flagCode: "gb"; title: "United Kingdom (selected)"; level: 1; isFavourite: true; borderColor: "#3D83FF" }
        VpnServerItemWidget { width: 400; flagCode: "jp"; title: "Japan (disabled)"; level: 0; isDisabled: true }
        VpnServerItemWidget { objectName: "hoveredRow"; width: 400; flagCode: "xx"; title: "Unknown (no measurement, hovered)"; level: 3 }
        MenuRowWidget { width: 400; shape: "svgWithIcon"; contentPaddingLeft: 10; contentPaddingTop: 10; contentPaddingBottom: 10; leftIconPath: "assets/desktop_icons/settings.svg"; rightIconPath: "assets/desktop_icons/bold_arrow_right.svg"; title: "svgWithIcon"; hasOnCardPressed: true }
        MenuRowWidget { width: 400; shape: "svgWithTextAndIcon"; contentPaddingLeft: 10; contentPaddingTop: 10; contentPaddingBottom: 10; contentPaddingRight: 12; leftIconPath: "assets/desktop_icons/user.svg"; leftIconBackgroundGradient: UIThemes.buttonGradientBlue; rightText: "English"; rightIconPath: "assets/icons/arrow_right.svg"; title: "svgWithTextAndIcon" }
        MenuRowWidget { width: 400; shape: "flagWithIcon"; flagCode: "fr"; contentPaddingLeft: 10; contentPaddingTop: 10; contentPaddingBottom: 10; backgroundCardColor: "#1D1F31"; rightIconPath: "assets/desktop_icons/tight_arrow_right.svg"; title: "flagWithIcon" }
        MenuRowWidget { width: 400; shape: "withIconOrText"; contentPaddingLeft: 10; contentPaddingTop: 14; contentPaddingBottom: 14; title: "withIconOrText"; trailing: AnimatedToggle { valueSwitch: true } }
        MenuRowWidget { width: 400; shape: "svgWithIcon"; contentPaddingLeft: 10; contentPaddingTop: 10; contentPaddingBottom: 10; leftIconPath: "assets/desktop_icons/settings.svg"; title: "disabled svgWithIcon"; isDisabledCard: true; borderCardColor: "transparent"; reserveRightIconSpace: true }
    }

    Column {
        id: images
        x: 440; y: 460; spacing: 10; width: 360
        Flow {
            width: 360; spacing: 6
            Repeater {
                model: ["us", "gb", "de", "fr", "ru", "tr", "es", "jp", "br", "ca", "xk", "xx", "zz", ""]
                SafeCircleFlag { flagPathIcon: modelData; size: 32 }
            }
        }
        Row {
            spacing: 10
            SvgFromBase64 { width: 40; height: 40; text: Qt.btoa(window.svg) }
            SvgFromBase64 { width: 40; height: 40; text: "iVBORw0KGgo="; fallback: Component { Rectangle { color: "#E54643" } } }
            SvgIcon { path: "assets/desktop_icons/user.svg"; width: 19; height: 24; gradient: UIThemes.buttonGradientSecondary }
            SvgIcon { path: "assets/desktop_images/vip_sidebar.png"; width: 24; height: 34; gradient: UIThemes.buttonGradientSecondary }
        }
        ShimmerWidgetList { width: 360; count: 3; itemHeight: 30; spacing: 6; borderRadius: 8 }
        LogoWithNameWidget { id: logo; width: 220; height: 64 }
    }

    TestCase {
        name: "Gallery"
        when: windowShown

        function save(item, name) {
            grabImage(item).save(fakes.screenshotDir + "/" + name + ".png")
        }

        function test_gallery() {
            verify(fakes.screenshotDir !== "")
            waitForRendering(window)
            mouseMove(findChild(buttons, "hoveredPrimary"), 30, 20)
            mousePress(findChild(buttons, "pressedIcon"))
            waitForRendering(buttons)
            save(buttons, "buttons_toggles")
            mouseRelease(findChild(buttons, "pressedIcon"))
            save(inputs, "inputs_segments_bars")
            mouseMove(findChild(frames, "hoveredBar"), 32, 150)
            waitForRendering(frames)
            save(frames, "navigation_scaffold_loading")
            mouseMove(findChild(rows, "hoveredRow"), 200, 20)
            waitForRendering(rows)
            save(rows, "rows")
            save(images, "flags_images_logo")
            save(window, "all")
            for (let i = 0; i < 5; ++i)
                mouseClick(logo)
            tryCompare(logo.dialog, "opened", true)
            waitForRendering(window)
            save(window, "developer_dialog")
            logo.dialog.close()
        }
    }
}
