import QtQuick
import Tavix

// An optional update: put this version off for a day, or open the store. Either closes the dialog
// once its work is done.
AlertDialogBox {
    id: root
    objectName: "softUpdateDialog"

    property QtObject dialog
    property var versionCheckData   // the update check's VersionCheckData
    readonly property string versionLabel: updateActions.versionLabel(versionCheckData)

    title: L10n.t ? L10n.t.softUpdateTitle : ""
    message: L10n.t ? L10n.t.softUpdateMessage : ""
    actions: [
        { name: "softUpdateLater", label: L10n.t ? L10n.t.laterButtonTitle : "", color: "#7C7F90" },
        { name: "softUpdateUpdate", label: L10n.t ? L10n.t.updateButtonTitle : "", color: UIThemes.redAccentColor }
    ]
    onActionTapped: (index) => {
        if (index === 0)
            updateActions.later(versionLabel, dialog)
        else
            updateActions.update(dialog)
    }

    UpdateActions { id: updateActions }
}
