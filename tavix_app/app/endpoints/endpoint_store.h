#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tavix {

class EndpointService;

// The state of one recovery-code import, as the error dialog shows it.
class EndpointStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isCodeInvalid READ isCodeInvalid NOTIFY isCodeInvalidChanged)
    Q_PROPERTY(bool isConnectionFailed READ isConnectionFailed NOTIFY isConnectionFailedChanged)
public:
    explicit EndpointStore(std::shared_ptr<EndpointService> service, QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isCodeInvalid() const { return m_isCodeInvalid; }
    bool isConnectionFailed() const { return m_isConnectionFailed; }

    // Loads the saved catalog (again after the developer switched the API server).
    virtual QCoro::Task<> initialize();
    Q_INVOKABLE bool canImport() const;
    Q_INVOKABLE QString panelOrigin() const;
    Q_INVOKABLE QUrl telegramUrl() const;

    // True when the code (or the one accepted last) led to a working API base.
    QCoro::Task<bool> importCode(QString code);
    Q_INVOKABLE void clearError();
    // Clears the two error flags; a running import stays loading.
    Q_INVOKABLE void reset();

signals:
    void isLoadingChanged();
    void isCodeInvalidChanged();
    void isConnectionFailedChanged();

private:
    void setLoading(bool value);
    void setCodeInvalid(bool value);
    void setConnectionFailed(bool value);

    std::shared_ptr<EndpointService> m_service;
    bool m_isLoading = false;
    bool m_isCodeInvalid = false;
    bool m_isConnectionFailed = false;
    std::optional<QString> _lastImportedCode;
};

}  // namespace tavix
