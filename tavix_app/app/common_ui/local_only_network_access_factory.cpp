/*
 * Builds network access managers for the QML engine that let through resource URLs and files under
 * one folder, and answer the rest with a reply that fails. The factory resolves the folder once
 * and gives it to each manager, which asks allows() before the base class sees a request. A
 * refused request still gets a reply object, so its caller handles it like an ordinary network
 * failure.
 */
#include "tavix_app/app/common_ui/local_only_network_access_factory.h"

#include "shared/log/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace tavix {

namespace {

// Finishes on the loop with ContentAccessDenied and no bytes, like a reply the server refused.
class RefusedReply final : public QNetworkReply {
public:
    RefusedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        QNetworkReply::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setError(ContentAccessDenied, QStringLiteral("The program loads nothing from outside itself"));
        setFinished(true);
        // Queued because the caller receives the reply only after createRequest returns; signals
        // sent from the constructor would come before it could connect.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<RefusedReply>(this)]() {
                if (self) {
                    emit self->errorOccurred(ContentAccessDenied);
                    emit self->finished();
                }
            },
            Qt::QueuedConnection);
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    // -1 tells a reader that no data will follow.
    qint64 readData(char*, qint64) override { return -1; }
};

class LocalOnlyNetworkAccessManager final : public QNetworkAccessManager {
public:
    LocalOnlyNetworkAccessManager(QString bundleDir, QObject* parent)
        : QNetworkAccessManager(parent), m_bundleDir(std::move(bundleDir))
    {
    }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        if (LocalOnlyNetworkAccessFactory::allows(request.url(), m_bundleDir)) {
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
        }
        // Scheme and host only: a picture's address may carry what its owner wants to learn.
        Log::i(QStringLiteral("Refused a request for %1://%2")
                   .arg(request.url().scheme(), request.url().host(QUrl::FullyEncoded)),
               LocalOnlyNetworkAccessFactory::logName);
        return new RefusedReply(request, operation, this);
    }

private:
    QString m_bundleDir;
};

QString canonicalDir(const QString& dir)
{
    // The canonical path is empty for a folder that does not exist. allows() then refuses every
    // file, while qrc still loads.
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical;
}

}  // namespace

LocalOnlyNetworkAccessFactory::LocalOnlyNetworkAccessFactory(QString bundleDir)
    : m_bundleDir(canonicalDir(bundleDir.isEmpty() ? QCoreApplication::applicationDirPath() : bundleDir))
{
}

// May run on several threads at once without a lock, because m_bundleDir is only read after
// construction.
QNetworkAccessManager* LocalOnlyNetworkAccessFactory::create(QObject* parent)
{
    return new LocalOnlyNetworkAccessManager(m_bundleDir, parent);
}

bool LocalOnlyNetworkAccessFactory::allows(const QUrl& url, const QString& bundleDir)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"qrc") {
        return true;
    }
    if (scheme != u"file" || bundleDir.isEmpty() || !url.host().isEmpty()) {
        return false;
    }
    // Resolved, so neither "..", nor a link, leads out of the folder.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // `bundleDir` must already be canonical. The added slash keeps out siblings: with /opt/app,
    // /opt/app2/a.png does not match. A missing file resolves to an empty path and is refused.
    return !path.isEmpty() && path.startsWith(bundleDir + QLatin1Char('/'));
}

}  // namespace tavix
