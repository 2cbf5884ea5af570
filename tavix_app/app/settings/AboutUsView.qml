import QtQuick
import Tavix

// "/about_us": the logo, the running version, and at the bottom the operator's company data with
// the support address (a tap opens the mail program).
Item {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property QtObject mainStore: shell && shell.provided ? (shell.provided.mainStore ?? null) : null
    readonly property color mutedGrey: Qt.rgba(0.96, 0.96, 0.96, 0.8)

    objectName: "aboutUsView"

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 25
        spacing: 8
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 160
            sourceSize: Qt.size(160, 160)
            source: "qrc:/assets/desktop_images/logo_element.png"
            smooth: true
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 143
            height: 29
            sourceSize: Qt.size(143, 29)
            source: "qrc:/assets/images/logo_word.png"
            smooth: true
        }
        StyledText {
            objectName: "aboutVersion"
            accessibleRole: Accessible.StaticText
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.t.version + " " + AboutUsFacts.version
            textStyle: UIThemes.body13SemiBold
            color: UIThemes.colorWhite
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 25
        spacing: 4
        StyledText {
            objectName: "aboutCompanyName"
            accessibleRole: Accessible.StaticText
            anchors.horizontalCenter: parent.horizontalCenter
            text: AboutUsFacts.companyName
            textStyle: UIThemes.body14Bold
            color: UIThemes.colorWhite
        }
        StyledText {
            objectName: "aboutCompanyNumber"
            accessibleRole: Accessible.StaticText
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.t.numberCompanySubtitle + ": " + AboutUsFacts.companyNumber
            textStyle: UIThemes.headline11Medium
            color: page.mutedGrey
        }
        StyledText {
            id: mail
            objectName: "aboutEmail"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AboutUsFacts.supportEmail
            textStyle: UIThemes.headline11Medium
            underline: true
            color: Qt.tint("#FF3D83FF", mailInk.tint)
            CustomInkWell {
                id: mailInk
                type: CustomInkWell.Type.GestureDetector
                hasOnTap: true
                hoverEffect: true
                accessibleRole: Accessible.Link
                accessibleName: mail.text
                focusRingRadius: 2
                onTapped: page.writeMail()
            }
        }
        StyledText {
            objectName: "aboutRights"
            accessibleRole: Accessible.StaticText
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.t.allRightsReserved
            textStyle: UIThemes.headline11Medium
            color: page.mutedGrey
        }
    }

    function writeMail() {
        if (mainStore)
            mainStore.writeContactEmail()
    }
}
