#pragma once

#include "domain/src/entity/device_session_model.h"
#include "shared/async/generation.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>

namespace tavix {

class DeleteDeviceSessionUseCase;
class DeleteOtherDeviceSessionsUseCase;
class FetchDeviceSessionsUseCase;
class RequestFailureHandler;

// The devices signed in to the account: loads them, signs out one or all others. A running
// request keeps the service alive until its answer is applied.
class DeviceSessionsService final : public QObject, public std::enable_shared_from_this<DeviceSessionsService> {
    Q_OBJECT
public:
    struct UseCases {
        std::shared_ptr<FetchDeviceSessionsUseCase> fetch;
        std::shared_ptr<DeleteDeviceSessionUseCase> deleteSession;
        std::shared_ptr<DeleteOtherDeviceSessionsUseCase> deleteOthers;
    };

    DeviceSessionsService(UseCases useCases, std::shared_ptr<RequestFailureHandler> requests);
    ~DeviceSessionsService() override;

    // The current session first, then newest `lastSeenAt` first; unreadable times last.
    static QList<DeviceSessionModel> sorted(QList<DeviceSessionModel> sessions);

    QCoro::Task<> fetch();
    QCoro::Task<> delete_(qint64 id);
    QCoro::Task<> deleteOtherSessions();

    const QList<DeviceSessionModel>& sessions() const { return m_sessions; }
    bool isLoading() const { return m_isLoading; }
    const QSet<qint64>& pendingDeleteIds() const { return m_pendingDeleteIds; }
    bool isDeletingOthers() const { return m_isDeletingOthers; }

signals:
    // Any state above changed; one signal per applied step.
    void changed();

private:
    UseCases m_useCases;
    std::shared_ptr<RequestFailureHandler> m_requests;
    QList<DeviceSessionModel> m_sessions;
    bool m_isLoading = false;
    QSet<qint64> m_pendingDeleteIds;
    // Sessions removed while a load ran: its reply may have been read before the removal.
    QSet<qint64> m_removedDuringLoad;
    bool m_isDeletingOthers = false;
    Generation m_generation;
};

}  // namespace tavix
