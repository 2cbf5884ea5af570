#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>

namespace tavix {

// The QML engine's network access: nothing leaves the program. Pictures, components and
// requests that QML would fetch by itself are refused unless they come from the program's own
// resources (qrc) or from a file inside the program's folder; remote pictures go through the UI
// kit's https path, which caps their size and time. A refusal is logged and finishes as
// "content access denied", so a view shows its placeholder instead of a tracking picture.
class LocalOnlyNetworkAccessFactory final : public QQmlNetworkAccessManagerFactory {
public:
    static inline const QString logName = QStringLiteral("QmlNetworkAccess");

    // `bundleDir`: the program's folder; empty means the folder of the running executable.
    explicit LocalOnlyNetworkAccessFactory(QString bundleDir = {});

    // Called by the engine on any of its threads.
    QNetworkAccessManager* create(QObject* parent) override;

    // Whether the engine may load `url`.
    static bool allows(const QUrl& url, const QString& bundleDir);

private:
    QString m_bundleDir;
};

}  // namespace tavix
