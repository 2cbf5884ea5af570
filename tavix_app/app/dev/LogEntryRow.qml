import QtQuick
import Tavix

// One application log row: an icon by level, then the level and the message as selectable text.
Row {
    id: row

    required property string level
    required property string line
    readonly property color tone: level === "ERROR" ? "#E57373" : level === "WARNING" ? "#FFB74D" : "#40C4FF"

    spacing: 8
    topPadding: 2
    bottomPadding: 2

    SvgIcon {
        width: 14
        height: 14
        y: 2
        path: row.level === "ERROR" ? "assets/icons/error_outline.svg"
            : row.level === "WARNING" ? "assets/icons/warning_outline.svg" : "assets/icons/info_outline.svg"
        tint: row.tone
    }
    TextEdit {
        width: Math.max(0, row.width - 22)
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.family: "monospace"
        font.pixelSize: 12
        color: row.tone
        text: row.line
        textFormat: TextEdit.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
