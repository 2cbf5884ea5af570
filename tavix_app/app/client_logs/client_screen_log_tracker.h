#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tavix {

class ClientLogService;
class Router;

// Records every change of screen: follows the router's route changes and the matched chain.
class ClientScreenLogTracker final : public QObject {
    Q_OBJECT
public:
    ClientScreenLogTracker(Router& router, ClientLogService& service, QObject* parent = nullptr);

    // Runs once.
    void initialize();

private:
    void onRouteChanged();

    Router* m_router;
    ClientLogService* m_service;
    std::optional<QString> m_previousScreen;
    bool m_initialized = false;
};

}  // namespace tavix
