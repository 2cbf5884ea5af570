import QtQuick
import Tavix

// "/faq": the catalog's questions in the interface language, or the turning logo while they load.
// The page starts no load.
Item {
    id: page

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject catalogStore: root && root.provided ? (root.provided.catalogStore ?? null) : null
    readonly property QtObject localeStore: root && root.provided ? (root.provided.localeStore ?? null) : null
    readonly property bool loading: catalogStore ? catalogStore.isLoadingFAQList : false

    objectName: "faqBodyView"

    FaqRowsModel {
        id: rows
        objectName: "faqRows"
        source: page.catalogStore ? page.catalogStore.faqList : null
        languageCode: page.localeStore ? page.localeStore.selectLocalization : ""
    }

    Item {
        objectName: "faqLoading"
        visible: page.loading
        width: parent.width
        height: 250
        LoadingLogo {
            anchors.centerIn: parent
            logoSize: 128
        }
    }

    CustomScrollbarWidget {
        visible: !page.loading
        anchors.fill: parent
        anchors.margins: 17.5
        anchors.topMargin: 25
        child: list
    }
    ListView {
        id: list
        objectName: "faqList"
        model: rows
        spacing: 3
        rightMargin: 10
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        delegate: FAQItem {
            required property int index
            required property string questionText
            required property string answerText
            objectName: "faqItem_" + index
            width: ListView.view.width - ListView.view.rightMargin
            question: questionText
            answer: answerText
        }
    }
}
