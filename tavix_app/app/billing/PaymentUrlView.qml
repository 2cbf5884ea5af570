import QtQuick
import Tavix

// "/payment_url": the payment link's page. Links open in the browser, so the page has no embedded
// payment page: the turning logo while there is a link, else the payment error.
MainScaffold {
    id: page
    objectName: "paymentUrlView"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    readonly property var details: parameters && parameters.paymentDetails ? parameters.paymentDetails : ({})
    readonly property bool hasLink: (details.action || "") !== ""

    body: Item {
        Item {
            anchors.fill: parent
            anchors.leftMargin: 17.5
            anchors.topMargin: 40
            anchors.rightMargin: 17.5
            anchors.bottomMargin: 25

            BackButtonWidget {
                id: back
                objectName: "payment_url_back"
                onTapped: UiNavigator.pop()
            }

            Item {
                anchors.top: back.bottom
                anchors.topMargin: 10
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                LoadingLogo {
                    objectName: "payment_url_loading"
                    visible: page.hasLink
                    anchors.centerIn: parent
                }
                EmptyStateWidget {
                    objectName: "payment_url_error"
                    visible: !page.hasLink
                    anchors.fill: parent
                    text: L10n.t ? L10n.t.errorPayment : ""
                }
            }
        }
    }
}
