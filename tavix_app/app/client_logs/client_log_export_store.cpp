/*
 * Runs the log export for the page and turns its outcome into one message. Success, an empty
 * buffer and a failure each have their own text, and no exception from the export leaves `copy`.
 */
#include "tavix_app/app/client_logs/client_log_export_store.h"

#include "shared/async/spawn.h"
#include "tavix_app/app/client_logs/client_log_export_service.h"
#include "tavix_app/app/logic/navigation_service.h"

#include <QPointer>

namespace tavix {

ClientLogExportStore::ClientLogExportStore(std::shared_ptr<ClientLogExportService> service,
                                           NavigationService& navigation, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_navigation(&navigation)
{
}

QCoro::Task<> ClientLogExportStore::copy()
{
    // A local owner keeps the export service alive if this store is destroyed during the wait.
    // After the wait only locals are used.
    auto service = m_service;
    QPointer<NavigationService> navigation(m_navigation);
    int count = 0;
    bool failed = false;
    try {
        count = co_await service->copy();
    } catch (...) {
        failed = true;
    }
    if (!navigation) {
        co_return;
    }
    // Tested before the count, which is also 0 after an exception and would be shown as an empty
    // log.
    if (failed) {
        navigation->showSnackBar(QStringLiteral("Не удалось скопировать клиентские логи"));
    } else if (count == 0) {
        navigation->showSnackBar(QStringLiteral("Нет клиентских логов"));
    } else {
        navigation->showSnackBar(QStringLiteral("Скопировано записей: ") + QString::number(count), 3, false,
                                 SnackBarType::success);
    }
}

void ClientLogExportStore::startCopy()
{
    // A QML handler cannot await the task, so it is started here and left to finish by itself.
    spawn(copy(), QStringLiteral("ClientLogExportStore"));
}

}  // namespace tavix
