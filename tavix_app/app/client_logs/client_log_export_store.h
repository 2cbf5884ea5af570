#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace tavix {

class ClientLogExportService;
class NavigationService;

// The application-log page's export button: runs the export and shows its result.
class ClientLogExportStore final : public QObject {
    Q_OBJECT
public:
    ClientLogExportStore(std::shared_ptr<ClientLogExportService> service, NavigationService& navigation,
                         QObject* parent = nullptr);

    QCoro::Task<> copy();
    // For the page's button.
    Q_INVOKABLE void startCopy();

private:
    std::shared_ptr<ClientLogExportService> m_service;
    NavigationService* m_navigation;
};

}  // namespace tavix
