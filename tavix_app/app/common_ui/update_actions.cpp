/*
 * Runs the two answers to an update offer as coroutines: put the version off, or open the store.
 * The invokable methods only start them; each awaits the version check service, then closes the
 * dialog. Without a service the waiting step is skipped and the dialog still closes.
 */
#include "tavix_app/app/common_ui/update_actions.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/logic/dialog_session.h"
#include "tavix_app/app/logic/version_check_service.h"

namespace tavix {

namespace {
const QString logName = QStringLiteral("UpdateActions");

// The pointer is null when no dialog was given or it was destroyed while the service was awaited.
void closeIfShown(const QPointer<DialogSession>& dialog)
{
    if (dialog) {
        dialog->close();  // a closed session ignores it
    }
}
}  // namespace

// The service is looked up once, here; one registered later is not picked up.
UpdateActions::UpdateActions(QObject* parent)
    : UpdateActions(serviceLocator().isRegistered<VersionCheckService>() ? serviceLocator().get<VersionCheckService>()
                                                                         : nullptr,
                    parent)
{
}

UpdateActions::UpdateActions(std::shared_ptr<VersionCheckService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
}

QString UpdateActions::versionLabel(const QVariant& versionCheckData)
{
    if (!versionCheckData.canConvert<VersionCheckData>()) {
        return {};
    }
    const auto data = versionCheckData.value<VersionCheckData>();
    return data.latestLabel.value_or(data.latestVersion);
}

// An object that isn't a DialogSession casts to null, so nothing is closed for it.
void UpdateActions::later(const QString& label, QObject* dialog)
{
    spawn(_later(label, qobject_cast<DialogSession*>(dialog)), logName);
}

void UpdateActions::update(QObject* dialog)
{
    spawn(_update(qobject_cast<DialogSession*>(dialog)), logName);
}

// The parameters are taken by value because the coroutine outlives the caller's references.
QCoro::Task<> UpdateActions::_later(QString label, QPointer<DialogSession> dialog)
{
    // This local copy keeps the service alive while it is awaited; no member is read after that
    // point.
    const std::shared_ptr<VersionCheckService> service = m_service;
    if (service) {
        co_await service->ignoreSoftUpdate(label);
    }
    closeIfShown(dialog);
}

QCoro::Task<> UpdateActions::_update(QPointer<DialogSession> dialog)
{
    const std::shared_ptr<VersionCheckService> service = m_service;
    if (service) {
        co_await service->launchStore();
    }
    closeIfShown(dialog);
}

}  // namespace tavix
