/*
 * Gives QML one object to bind to for the devices page. The list is exposed as a constant model
 * object whose rows change, while the flags and pending ids share one notify signal. The fields
 * are copies that only the private mirror() step writes, so the accessors and the service can
 * differ between two copies.
 */
#pragma once

#include "domain/src/entity/device_session_model.h"
#include "tavix_app/app/logic/entity_list_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include <memory>

namespace tavix {

class DeviceSessionsService;
class NavigationService;

// The devices page: mirrors the service, tells whether signing out the other devices may be
// offered and asks for the confirmations. Loads the list when created.
class DeviceSessionsStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(EntityListModel* sessions READ sessionsModel CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isDeletingOthers READ isDeletingOthers NOTIFY stateChanged)
    Q_PROPERTY(bool canDeleteOthers READ canDeleteOthers NOTIFY stateChanged)
    Q_PROPERTY(QVariantList pendingDeleteIds READ pendingDeleteIdsForQml NOTIFY stateChanged)
public:
    // Both confirmations are this wide.
    static constexpr int kDialogWidth = 256;

    DeviceSessionsStore(std::shared_ptr<DeviceSessionsService> service, NavigationService& navigation,
                        QObject* parent = nullptr);
    ~DeviceSessionsStore() override;

    Q_INVOKABLE void load();
    // Signs the session out without asking; askDelete is the way through the dialog.
    Q_INVOKABLE void delete_(qint64 id);
    QCoro::Task<> confirmDelete(qint64 id);
    QCoro::Task<> confirmDeleteOtherSessions();
    // QML's entry points for the two confirmations.
    Q_INVOKABLE void askDelete(qint64 id);
    Q_INVOKABLE void askDeleteOtherSessions();
    // Stops following the service; running requests are not cancelled.
    void dispose();

    const QList<DeviceSessionModel>& sessions() const { return m_sessions; }
    bool isLoading() const { return m_isLoading; }
    bool isDeletingOthers() const { return m_isDeletingOthers; }
    bool canDeleteOthers() const { return m_canDeleteOthers; }
    const QSet<qint64>& pendingDeleteIds() const { return m_pendingDeleteIds; }
    EntityListModel* sessionsModel() const { return m_model; }

signals:
    // Shared by every property except the constant model, so one emission re-reads them all.
    void stateChanged();

private:
    void mirror();
    QCoro::Task<bool> confirm(QString title, QString description);
    QVariantList pendingDeleteIdsForQml() const;

    // Shared ownership lets a confirmed request go on after the store is gone.
    std::shared_ptr<DeviceSessionsService> m_service;
    // Held by reference, so it must outlive the store.
    NavigationService& m_navigation;
    QMetaObject::Connection m_mirror;
    // Child of this store, which deletes it.
    EntityListModel* m_model;
    QList<DeviceSessionModel> m_sessions;
    bool m_isLoading = false;
    bool m_isDeletingOthers = false;
    // Derived in mirror(), not a value of the service.
    bool m_canDeleteOthers = false;
    QSet<qint64> m_pendingDeleteIds;
};

}  // namespace tavix
