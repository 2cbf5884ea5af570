import QtQuick
import Tavix

// The switch of a settings row: shows the store's value only; a tap, Enter, Space or the tree's
// press asks for the opposite value (the kit switch does all of them).
AnimatedToggle {
    activeColor: UIThemes.activeSwitchColor
    inactiveColor: UIThemes.inactiveSwitchColor
}
