#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <functional>

namespace tavix {

class NavigationService;

// The support footer of the sign-in pages: asks before leaving for the web site, whose chat
// serves users without an account, then opens the link in the browser.
class AuthSupportLink final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString websiteUrl READ websiteUrl CONSTANT)
public:
    using Opener = std::function<QCoro::Task<bool>(QUrl)>;

    AuthSupportLink(NavigationService& navigation, Opener open, QString websiteUrl, QObject* parent = nullptr);

    // The built-in address of the service's web site: the footer's fallback.
    const QString& websiteUrl() const { return m_websiteUrl; }

    // The confirmation dialog; its Ok opens the link, then closes it.
    Q_INVOKABLE void openSupport(const QUrl& link);

private:
    NavigationService& m_navigation;
    Opener m_open;
    QString m_websiteUrl;
};

}  // namespace tavix
