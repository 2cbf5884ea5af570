import QtQuick
import Tavix

// "/registration": a new account from e-mail, a password typed twice and an optional referral code.
AuthFlowSampleScreen {
    id: page
    objectName: "registrationPage"

    property string routePath
    property var parameters: ({})
    // The referral section: 0 closed, 1 open; a full run takes 300 ms, a partial one less.
    property real refCodeProgress: 0
    property real refCodeTarget: 0

    // Closes only when fully open; in every other state (closed, opening, closing) it opens.
    function toggleRefCode() {
        refCodeTarget = refCodeProgress === 1 ? 0 : 1
        refCodeAnimation.stop()
        refCodeAnimation.to = refCodeTarget
        refCodeAnimation.duration = 300 * Math.abs(refCodeTarget - refCodeProgress)
        refCodeAnimation.start()
    }

    NumberAnimation {
        id: refCodeAnimation
        target: page
        property: "refCodeProgress"
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 245
            width: parent.width - 490

            AuthPageTitle {
                objectName: "registrationTitle"
                width: parent.width
                text: L10n.t.registration
            }
            Item { width: 1; height: 18 }
            AuthEmailField {
                objectName: "registrationEmail"
                width: parent.width
                store: page.store
            }
            Item { width: 1; height: 15 }
            AuthPasswordField {
                objectName: "registrationPassword"
                width: parent.width
                store: page.store
            }
            Item { width: 1; height: 15 }
            AuthPasswordField {
                objectName: "registrationRepeatPassword"
                width: parent.width
                store: page.store
                storeField: 2
                storeText: page.store ? page.store.repeatePassword : ""
                errorKey: page.store ? page.store.errorMessageRepeatePassword : ""
                hintText: L10n.t.repeatePassword
            }
            Item { width: 1; height: 5 }
            PasswordRuleNote {
                objectName: "registrationPasswordNote"
                width: parent.width
            }
            Item { width: 1; height: 15 }

            // The referral section: header, then the clipped code field.
            Item {
                objectName: "refCodeHeader"
                width: refCodeHeaderRow.width
                height: refCodeHeaderRow.height
                Row {
                    id: refCodeHeaderRow
                    spacing: 8
                    StyledText {
                        text: L10n.t.refferalCode
                        textStyle: UIThemes.body14Regular
                        color: UIThemes.colorWhite
                        underline: refCodeInk.activeFocus && FocusVisibility.shown
                    }
                    SvgIcon {
                        objectName: "refCodeChevron"
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        path: "assets/icons/chevron_down.svg"
                        color: UIThemes.colorWhite
                        rotation: page.refCodeProgress * 180
                    }
                }
                CustomInkWell {
                    id: refCodeInk
                    type: CustomInkWell.Type.GestureDetector
                    hasOnTap: true
                    showClickCursor: false
                    accessibleName: L10n.t.refferalCode
                    onTapped: page.toggleRefCode()
                }
            }
            Item {
                objectName: "refCodeContent"
                width: parent.width
                height: page.refCodeProgress * (15 + refCodeField.height)
                clip: true
                StoreField {
                    reportsCaret: true
                    id: refCodeField
                    objectName: "registrationRefCode"
                    y: 15
                    width: parent.width
                    visible: page.refCodeProgress > 0
                    store: page.store
                    storeField: 3
                    storeText: page.store ? page.store.refCodeText : ""
                    errorKey: page.store ? page.store.errorMessageRefCode : ""
                    hintText: L10n.t.code
                    passwordToggle: true
                }
            }
            Item { width: 1; height: 15 }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300
                AuthMainButton {
                    objectName: "registrationSignUp"
                    title: L10n.t.registerButtonTitle
                    busy: page.busy
                    onPressed: if (!page.busy) page.store.validateRegistrationRequest()
                }
                Item {
                    width: parent.width
                    height: 45
                    StyledText {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.t.registerLoginText
                        accessibleRole: Accessible.StaticText
                        textStyle: UIThemes.body14Regular
                        color: UIThemes.colorWhiteShade(400)
                    }
                    AuthNavigationButton {
                        objectName: "registrationToSignIn"
                        anchors.right: parent.right
                        alignment: Qt.AlignRight
                        title: L10n.t.signIn
                        onTapped: if (!page.busy) { page.dropFocus(); page.store.openAuthScreen() }
                    }
                }
            }
        }
    }
}
