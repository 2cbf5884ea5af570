import QtQuick
import Tavix

// An action of a log page's header: a white icon that names its action in a tool tip too.
IconButtonWidget {
    id: button

    iconColor: UIThemes.colorWhite
    iconSize: 20
    hasOnTap: true

    AppToolTip {
        visible: button.hovered
        text: button.accessibleName
    }
}
