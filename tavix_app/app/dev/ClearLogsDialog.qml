import QtQuick
import Tavix

// Asks before the log buffer is emptied: "Отмена" first, then "Очистить". The answer closes the
// request (true: clear); a tap beside it counts as no.
AlertDialogBox {
    id: root
    objectName: "clearLogsDialog"

    property QtObject dialog

    title: "Очистить логи"
    message: "Удалить все записи?"
    actions: [
        { name: "clearLogsCancel", label: "Отмена", color: UIThemes.hintTextColor },
        { name: "clearLogsConfirm", label: "Очистить", color: UIThemes.blueText }
    ]
    onActionTapped: (index) => { if (dialog) dialog.close(index === 1) }
}
