import QtQuick
import Tavix

// The switch of a settings row: shows the store's value only; a tap, Enter or Space asks for the
// opposite value.
AnimatedToggle {
    id: toggle

    property string accessibleName

    activeColor: UIThemes.activeSwitchColor
    inactiveColor: UIThemes.inactiveSwitchColor
    activeFocusOnTab: true
    Accessible.name: accessibleName
    Accessible.onPressAction: changed(!valueSwitch)
    Accessible.onToggleAction: changed(!valueSwitch)
    Keys.onReturnPressed: changed(!valueSwitch)
    Keys.onEnterPressed: changed(!valueSwitch)
    Keys.onSpacePressed: changed(!valueSwitch)

    PageFocusRing { cornerRadius: 14 }
}
