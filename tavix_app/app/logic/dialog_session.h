#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include "tavix_app/qml_type_urls.h"

namespace tavix {

// What a dialog builder gives: the QML type of the dialog, its properties and whether a tap
// on the barrier closes it.
struct DialogRequest {
    QString component;
    QVariantMap properties;
    bool barrierDismissible = true;
};

// One dialog on screen. It completes exactly once, whoever closes it: the user, `pop` or `go`.
class DialogSession final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString component READ component CONSTANT)
    // The component's compiled file: made from it, the dialog is not compiled while the program runs.
    Q_PROPERTY(QUrl componentUrl READ componentUrl CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(bool barrierDismissible READ barrierDismissible CONSTANT)
public:
    explicit DialogSession(DialogRequest request, QObject* parent = nullptr)
        : QObject(parent), m_request(std::move(request))
    {
    }

    const QString& component() const { return m_request.component; }
    QUrl componentUrl() const { return QmlTypeUrls::find(m_request.component); }
    const QVariantMap& properties() const { return m_request.properties; }
    bool barrierDismissible() const { return m_request.barrierDismissible; }
    bool isClosed() const { return m_closed; }

    // The dialog's answer; later calls are ignored.
    Q_INVOKABLE void close(const QVariant& result = {})
    {
        if (m_closed) {
            return;
        }
        m_closed = true;
        emit closed(result);
    }

    // A tap outside the dialog.
    Q_INVOKABLE void dismissByBarrier()
    {
        if (m_request.barrierDismissible) {
            close();
        }
    }

signals:
    void closed(const QVariant& result);

private:
    DialogRequest m_request;
    bool m_closed = false;
};

}  // namespace tavix
