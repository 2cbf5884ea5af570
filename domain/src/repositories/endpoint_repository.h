#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace tavix {

// The signed endpoint catalog.
class EndpointRepository {
public:
    virtual ~EndpointRepository() = default;

    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<bool> importCode(QString code) = 0;
    virtual bool canImport() const = 0;
    virtual QString panelOrigin() const = 0;
    virtual QUrl telegramUrl() const = 0;  // the built-in support chat-bot link
};

}  // namespace tavix
