#pragma once

#include <QMarginsF>
#include <QString>

namespace tavix {

// Paddings and gaps of the pages that differ by form factor.
class GeneralConstantsInterface {
public:
    virtual ~GeneralConstantsInterface() = default;
    QMarginsF shellPadding;        // the desktop shell around side bar, panel and page
    QMarginsF listContentPadding;  // scrolling list content
    double pageSidePadding = 0;    // list pages and the support footer
    double panelGap = 0;           // between the secondary panel and the page
    QString webSiteUrl = QStringLiteral("https://tavixvpn.com");
};

}  // namespace tavix
