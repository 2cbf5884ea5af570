#pragma once

#include "tavix_app/app/endpoints/endpoint_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tavix {

class Clock;
class DevConfig;
class VerifyDevPasswordUseCase;

// The logo's hidden door to the developer settings: five taps within 3 s of the series' first
// ask for the password dialog; the dialog's server switch and its confirmation check the
// password first. Texts and snack bars stay with the view, which listens to the signals.
class LogoWithNameWidgetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavix::EndpointStore* endpointStore READ endpointStore WRITE setEndpointStore NOTIFY endpointStoreChanged)
    Q_PROPERTY(bool usingProdServer READ isUsingProdServer NOTIFY serverChanged)

public:
    static constexpr qint64 seriesWindowMs = 3000;
    static constexpr int tapsToOpen = 5;
    static inline const QString developerSettingsRoute = QStringLiteral("/developer_settings");

    struct Services {
        std::shared_ptr<DevConfig> devConfig;
        std::shared_ptr<const VerifyDevPasswordUseCase> verifyDevPassword;
        std::shared_ptr<const Clock> clock;
    };

    // Takes its services from the service locator when first needed.
    explicit LogoWithNameWidgetState(QObject* parent = nullptr);
    LogoWithNameWidgetState(Services services, QObject* parent = nullptr);
    ~LogoWithNameWidgetState() override;

    EndpointStore* endpointStore() const { return m_endpointStore; }
    void setEndpointStore(EndpointStore* store);
    bool isUsingProdServer();
    int tapCount() const { return m_count; }

    // One tap on the logo; true (and passwordDialogRequested) when it is the fifth of a series.
    Q_INVOKABLE bool tap();
    // The dialog's server switch; `dialog` is checked to be still open before the result shows.
    Q_INVOKABLE void switchServer(const QString& password, QObject* dialog);
    // The dialog closed "confirmed".
    Q_INVOKABLE void confirm(const QString& password);

    QCoro::Task<> switchServerAsync(QString password, QPointer<QObject> dialog);

signals:
    void endpointStoreChanged();
    void passwordDialogRequested();
    void serverChanged();
    // The switch finished while logo and dialog are shown.
    void serverSwitched(bool prod);
    void wrongPassword();

private:
    const Services& services();

    std::optional<Services> m_services;
    QPointer<EndpointStore> m_endpointStore;
    int m_count = 0;
    std::optional<qint64> m_firstTapMs;
};

}  // namespace tavix
