#pragma once

#include "tavix_app/app/endpoints/endpoint_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class DevConfig;

// The developer page: the API base and port overrides and the log switch. The fields are read
// once, when the state is made; the page shows the texts as they are typed.
class DeveloperSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavix::EndpointStore* endpointStore READ endpointStore WRITE setEndpointStore NOTIFY endpointStoreChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(bool logsEnabled READ logsEnabled NOTIFY logsEnabledChanged)
    Q_PROPERTY(QString urlError READ urlError NOTIFY urlErrorChanged)

public:
    static inline const QString savedText = QStringLiteral("Сохранено. Вступит в силу сразу.");
    static inline const QString refusedUrlText =
        QStringLiteral("Адрес не сохранён: нужен https или http на локальный адрес");

    struct Services {
        std::shared_ptr<DevConfig> devConfig;  // none: nothing to show or store
        // MainStore::bumpDebugRevision when a main store is registered.
        std::function<void()> bumpDebugRevision;
    };

    // Takes its services and the endpoint store from the service locator.
    explicit DeveloperSettingsState(QObject* parent = nullptr);
    DeveloperSettingsState(Services services, QObject* parent = nullptr);
    ~DeveloperSettingsState() override;

    EndpointStore* endpointStore() const { return m_endpointStore; }
    void setEndpointStore(EndpointStore* store);
    const QString& url() const { return m_url; }
    void setUrl(const QString& url);
    const QString& port() const { return m_port; }
    void setPort(const QString& port);
    bool logsEnabled() const { return m_logsEnabled; }
    const QString& urlError() const { return m_urlError; }

    Q_INVOKABLE void saveServerSettings();
    Q_INVOKABLE void toggleLogs(bool enabled);

    QCoro::Task<> saveServerSettingsAsync();
    QCoro::Task<> toggleLogsAsync(bool enabled);

signals:
    void endpointStoreChanged();
    void urlChanged();
    void portChanged();
    void logsEnabledChanged();
    void urlErrorChanged();

private:
    void setUrlError(const QString& text);

    Services m_services;
    QPointer<EndpointStore> m_endpointStore;
    QString m_url;
    QString m_port;
    bool m_logsEnabled = false;
    QString m_urlError;
};

}  // namespace tavix
