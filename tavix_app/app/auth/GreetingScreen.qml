import QtQuick
import Tavix

// "/greeting": the first-run page on which the user accepts the terms of use and the privacy
// policy; either document opens from its link.
MainScaffold {
    id: page
    objectName: "greetingScreen"

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: root ? (root.provided.splashStore ?? null) : null
    readonly property size logoSize: FirstRunLayout.logoElementSize(height)

    function openDocument(link) {
        if (!store)
            return
        if (link === "privacy")
            store.openDocumentsScreen("private-policy", L10n.t.privacyPolicyTitle)
        else
            store.openDocumentsScreen("terms", L10n.t.termsOfUse)
    }

    body: Item {
        Flickable {
            id: scroller
            objectName: "greetingScroll"
            anchors.top: parent.top
            anchors.topMargin: 100
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: acceptButton.top
            anchors.bottomMargin: 20
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: scroller.width

                // The decoration reaches beyond the image's box, behind what follows.
                Item {
                    width: parent.width
                    height: page.logoSize.height
                    CircleWidget {
                        anchors.centerIn: parent
                        z: -1
                        Image {
                            objectName: "greetingLogoElement"
                            width: page.logoSize.width
                            height: page.logoSize.height
                            source: "qrc:/assets/desktop_images/logo_element.png"
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                        }
                    }
                }
                Item { width: 1; height: 24 }
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 172
                    height: 35
                    // Decoded at the drawn size (times the screen's pixel ratio), not at the file's.
                    sourceSize: Qt.size(172, 35)
                    source: "qrc:/assets/images/logo_word.png"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                Item { width: 1; height: 24 }
                StyledText {
                    objectName: "greetingTitle"
                    accessibleRole: Accessible.Heading
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.t.welcome
                    textStyle: UIThemes.title28Bold
                    color: UIThemes.colorWhite
                }
                Item { width: 1; height: 12 }
                StyledText {
                    id: sentence
                    objectName: "greetingSentence"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(460, parent.width - 40)
                    // Styled, not full rich text: only there do links take `linkColor`.
                    textFormat: Text.StyledText
                    text: FirstRunLayout.greetingSentence(L10n.t.pushing, L10n.t.accept, L10n.t.youConfirmText,
                                                          L10n.t.termsOfUse, L10n.t.and, L10n.t.privacyPolicy)
                    textStyle: UIThemes.body14Regular
                    color: UIThemes.colorWhite
                    linkColor: UIThemes.colorWhite
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    onLinkActivated: (link) => page.openDocument(link)

                    accessibleRole: Accessible.StaticText

                    HoverHandler {
                        cursorShape: sentence.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                    // The two links as controls of their own, over the words that show them: Tab
                    // reaches them in reading order, and assistive technology finds each where
                    // it is drawn.
                    Repeater {
                        model: [{ link: "terms", name: L10n.t.termsOfUse }, { link: "privacy", name: L10n.t.privacyPolicy }]
                        Item {
                            required property var modelData
                            readonly property rect area: AccessibleText.linkRect(sentence, modelData.link, sentence.width,
                                                                                 sentence.height, sentence.text)
                            objectName: "greetingLink_" + modelData.link
                            x: area.x
                            y: area.y
                            width: area.width
                            height: area.height
                            CustomInkWell {
                                type: CustomInkWell.Type.GestureDetector
                                hasOnTap: true
                                accessibleRole: Accessible.Link
                                accessibleName: parent.modelData.name
                                focusRingRadius: 2
                                onTapped: page.openDocument(parent.modelData.link)
                            }
                        }
                    }
                }
            }
        }

        AppButton {
            id: acceptButton
            objectName: "greetingAccept"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 49
            width: 300
            type: AppButton.ButtonType.Blue
            title: L10n.t.accept
            hasOnPressed: true
            onPressed: if (page.store) page.store.tapAccept()
        }
    }
}
