import QtQuick
import Tavix

// "/agreement": one of the two documents as the catalog holds it, with the way back.
MainScaffold {
    id: page
    objectName: "documentsScreen"

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject catalog: root ? (root.provided.catalogStore ?? null) : null
    readonly property QtObject navigation: root ? (root.provided.navigation ?? null) : null
    readonly property string title: parameters.title !== undefined ? parameters.title : ""
    readonly property bool isPolicy: parameters.contentKey === "private-policy"
    readonly property string content: catalog ? (isPolicy ? catalog.policyContent : catalog.agreementContent) : ""

    body: Item {
        LogoWithNameWidget {
            id: logo
            objectName: "documentsLogo"
            y: 42
            anchors.horizontalCenter: parent.horizontalCenter
            width: 275
            height: 69
            endpointStore: page.root ? (page.root.provided.endpointStore ?? null) : null
        }

        CustomScrollbarWidget {
            objectName: "documentsScrollArea"
            anchors.top: logo.bottom
            anchors.topMargin: 23
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.bottom: parent.bottom
            paddingBottom: 18
            child: Flickable {
                id: scroller
                contentWidth: width
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: column
                    x: 115
                    y: 10
                    width: scroller.width - 115 - 94

                    StyledText {
                        objectName: "documentsTitle"
                        accessibleRole: Accessible.Heading
                        width: parent.width
                        text: page.title
                        textStyle: UIThemes.title20Bold
                        color: UIThemes.colorWhite
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Item { width: 1; height: 12 }

                    // The body is laid out off the loop; bars stand in until it is ready. An empty
                    // document is an empty body.
                    Item {
                        width: parent.width
                        height: body.item ? body.item.height : (shimmer.visible ? shimmer.height : 0)
                        ShimmerWidgetList {
                            id: shimmer
                            objectName: "documentsShimmer"
                            visible: page.content !== "" && !body.item
                            count: 24
                            itemHeight: 20
                            spacing: 12
                            borderRadius: 4
                        }
                        Loader {
                            id: body
                            width: parent.width
                            asynchronous: true
                            active: page.content !== ""
                            sourceComponent: StyledText {
                                objectName: "documentsBody"
                                accessibleRole: Accessible.StaticText
                                width: body.width
                                textFormat: Text.RichText
                                text: FirstRunLayout.localOnlyHtml(page.content)
                                textStyle: UIThemes.headline11Medium
                                color: UIThemes.colorWhite
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    Item { width: 1; height: 16 }
                    AppButton {
                        objectName: "documentsBack"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 300
                        type: AppButton.ButtonType.Blue
                        title: L10n.t.back
                        hasOnPressed: true
                        focus: true
                        onPressed: if (page.navigation) page.navigation.pop()
                    }
                    Item { width: 1; height: 35 }
                }
            }
        }
    }
}
