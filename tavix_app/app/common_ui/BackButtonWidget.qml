import QtQuick
import Tavix

// The pages' back button: the arrow on the dark rounded square.
IconButtonWidget {
    size: 36
    borderRadius: 8
    backgroundColor: UIThemes.buttonPrimaryBackgroundIcon
    iconAsset: "assets/desktop_icons/arrow_left.svg"
    iconSize: 10
    iconColor: UIThemes.colorWhite
    hasOnTap: true
    accessibleName: L10n.t ? L10n.t.back : ""
}
