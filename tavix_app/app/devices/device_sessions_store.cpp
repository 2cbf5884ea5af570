/*
 * Copies the session service's state into values for QML and turns page actions into service
 * calls. Each change signal from the service runs one copying step, which refills the list model
 * when needed and emits a single signal for the other values. Actions are spawned as coroutines,
 * and their effects come back through that same signal rather than as return values. The two ask
 * functions put a confirmation dialog in between, and the checks before it read the copied state,
 * not the service.
 */
#include "tavix_app/app/devices/device_sessions_store.h"

#include "shared/async/spawn.h"
#include "tavix_app/app/devices/device_sessions_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations.h"

#include <QPointer>

#include <algorithm>

namespace tavix {

DeviceSessionsStore::DeviceSessionsStore(std::shared_ptr<DeviceSessionsService> service, NavigationService& navigation,
                                         QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_navigation(navigation),
      m_model(new EntityListModel(std::type_identity<DeviceSessionModel>{}, this))
{
    // Connected before the first load, so that changes the fetch signals right away are copied
    // too. The direct mirror() call picks up what the service already holds.
    m_mirror = connect(m_service.get(), &DeviceSessionsService::changed, this, &DeviceSessionsStore::mirror);
    mirror();
    load();
}

DeviceSessionsStore::~DeviceSessionsStore() = default;

void DeviceSessionsStore::mirror()
{
    const DeviceSessionsService& s = *m_service;
    // The model is refilled only when the list differs, so a change of flags alone leaves the rows
    // untouched. QML sees the list through the model, which is why a new list does not count
    // towards stateChanged below.
    if (m_sessions != s.sessions()) {
        m_sessions = s.sessions();
        m_model->setItems(m_sessions);
    }
    // Needs an idle service and at least one session that is not the current one. An empty list,
    // or one holding just the current session, gives false.
    const bool canDeleteOthers = !s.isLoading() && !s.isDeletingOthers() && s.pendingDeleteIds().isEmpty()
        && std::any_of(m_sessions.cbegin(), m_sessions.cend(), [](const auto& session) { return !session.isCurrent; });
    // Compared before the fields are overwritten; after the assignments nothing would differ and
    // the signal would be lost.
    const bool changed = m_isLoading != s.isLoading() || m_isDeletingOthers != s.isDeletingOthers()
        || m_pendingDeleteIds != s.pendingDeleteIds() || m_canDeleteOthers != canDeleteOthers;
    m_isLoading = s.isLoading();
    m_isDeletingOthers = s.isDeletingOthers();
    m_pendingDeleteIds = s.pendingDeleteIds();
    m_canDeleteOthers = canDeleteOthers;
    if (changed) {
        emit stateChanged();
    }
}

void DeviceSessionsStore::load()
{
    spawn(m_service->fetch(), QStringLiteral("DeviceSessionsStore.load"));
}

void DeviceSessionsStore::delete_(qint64 id)
{
    spawn(m_service->delete_(id), QStringLiteral("DeviceSessionsStore.delete"));
}

QCoro::Task<bool> DeviceSessionsStore::confirm(QString title, QString description)
{
    const AppLocalizations* texts = AppLocalizations::of();
    // Without texts there is no dialog to show, which counts as a "no".
    if (!texts) {
        co_return false;
    }
    DialogRequest dialog;
    dialog.component = QStringLiteral("ConfirmationAlertDialog");
    dialog.properties = {{QStringLiteral("title"), title},
                         {QStringLiteral("message"), description},
                         {QStringLiteral("confirmLabel"), texts->yesButton()},
                         {QStringLiteral("cancelLabel"), texts->noButton()},
                         {QStringLiteral("contentWidth"), kDialogWidth}};
    const QVariant answer = co_await m_navigation.showAlertDialog(std::move(dialog));
    // An invalid QVariant converts to false, so a dialog that yields no answer confirms nothing.
    co_return answer.toBool();
}

QCoro::Task<> DeviceSessionsStore::confirmDelete(qint64 id)
{
    const AppLocalizations* texts = AppLocalizations::of();
    // Skips the question when this session is already being signed out, alone or with the others.
    if (m_isDeletingOthers || m_pendingDeleteIds.contains(id) || !texts) {
        co_return;
    }
    // The store may be destroyed while the dialog is open. In that case even a "yes" deletes
    // nothing.
    QPointer<DeviceSessionsStore> self(this);
    const bool confirmed = co_await confirm(texts->deleteDeviceSessionTitle(), texts->deleteDeviceSessionDescription());
    if (self && confirmed) {
        delete_(id);
    }
}

QCoro::Task<> DeviceSessionsStore::confirmDeleteOtherSessions()
{
    const AppLocalizations* texts = AppLocalizations::of();
    if (!m_canDeleteOthers || !texts) {
        co_return;
    }
    // The service outlives the page when it is left with the dialog open.
    const auto service = m_service;
    const bool confirmed = co_await confirm(texts->deleteOtherSessionsTitle(), texts->deleteOtherSessionsDescription());
    if (confirmed) {
        co_await service->deleteOtherSessions();
    }
}

void DeviceSessionsStore::askDelete(qint64 id)
{
    spawn(confirmDelete(id), QStringLiteral("DeviceSessionsStore.confirmDelete"));
}

void DeviceSessionsStore::askDeleteOtherSessions()
{
    spawn(confirmDeleteOtherSessions(), QStringLiteral("DeviceSessionsStore.confirmDeleteOtherSessions"));
}

void DeviceSessionsStore::dispose()
{
    // From here on the copied values stay as they are, whatever the service does.
    disconnect(m_mirror);
}

QVariantList DeviceSessionsStore::pendingDeleteIdsForQml() const
{
    QVariantList ids;
    // QSet has no defined order, so the ids reach QML in arbitrary order.
    for (qint64 id : m_pendingDeleteIds) {
        ids << id;
    }
    return ids;
}

}  // namespace tavix
