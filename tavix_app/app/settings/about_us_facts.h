#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// The fixed facts the about and contacts pages show: the operator's company data, the support
// address, the built-in web-site address and the running application's version.
class AboutUsFacts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString companyName READ companyName CONSTANT)
    Q_PROPERTY(QString companyNumber READ companyNumber CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString websiteUrl READ websiteUrl CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    using QObject::QObject;

    static QString companyName();
    static QString companyNumber();
    static QString supportEmail();
    static QString websiteUrl();
    static QString version();
};

}  // namespace tavix
