/*
 * Keeps the list of device sessions and signs devices out through use cases run by the request
 * handler. Loads and deletions may overlap, so a generation token tells a load whether its answer
 * still counts, and deletions made during a load are remembered and taken out of its answer. State
 * changes are announced through changed(), both when an operation starts and when it ends.
 */
#include "tavix_app/app/devices/device_sessions_service.h"

#include "domain/src/use_cases/user/delete_device_session_use_case.h"
#include "domain/src/use_cases/user/delete_other_device_sessions_use_case.h"
#include "domain/src/use_cases/user/fetch_device_sessions_use_case.h"
#include "shared/utils/formatters.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"

#include <algorithm>
#include <optional>

namespace tavix {

DeviceSessionsService::DeviceSessionsService(UseCases useCases, std::shared_ptr<RequestFailureHandler> requests)
    : m_useCases(std::move(useCases)), m_requests(std::move(requests))
{
}

DeviceSessionsService::~DeviceSessionsService() = default;

// Puts the current device first, then the sessions with a readable date, newest first, then those
// without one. Sessions seen on May 3, never and May 5 come out as May 5, May 3, never. Each date
// is parsed once, before sorting, and ties keep their incoming order.
QList<DeviceSessionModel> DeviceSessionsService::sorted(QList<DeviceSessionModel> sessions)
{
    struct Keyed {
        DeviceSessionModel session;
        std::optional<QDateTime> seen;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(sessions.size());
    for (auto& session : sessions) {
        const std::optional<QDateTime> seen = tryParseISODateToLocal(session.lastSeenAt);
        keyed.push_back(Keyed{std::move(session), seen});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.session.isCurrent != b.session.isCurrent) {
            return a.session.isCurrent;
        }
        if (a.seen.has_value() != b.seen.has_value()) {
            return a.seen.has_value();
        }
        return a.seen && *a.seen > *b.seen;
    });
    QList<DeviceSessionModel> result;
    result.reserve(qsizetype(keyed.size()));
    for (auto& entry : keyed) {
        result.append(std::move(entry.session));
    }
    return result;
}

QCoro::Task<> DeviceSessionsService::fetch()
{
    // Keeps the service alive until the coroutine ends, even if its owner lets go during the wait.
    const auto self = shared_from_this();
    // Makes this the current load; an earlier one still running will find its token outdated.
    const Generation::Token token = m_generation.next();
    m_isLoading = true;
    m_removedDuringLoad.clear();
    emit changed();
    std::function<QCoro::Task<Either<QList<DeviceSessionModel>>>()> request = [useCase = m_useCases.fetch]() {
        return useCase->execute();
    };
    std::optional<QList<DeviceSessionModel>> result;
    try {
        result = co_await m_requests->handle<QList<DeviceSessionModel>>(std::move(request));
    } catch (...) {
        // An outdated load must not clear the flag, which by now may belong to a newer one.
        if (m_generation.isCurrent(token)) {
            m_isLoading = false;
            emit changed();
        }
        throw;
    }
    // Overtaken by a newer load or by signing out the other devices: changes nothing.
    if (!m_generation.isCurrent(token)) {
        co_return;
    }
    // Without a result the previous list stays as it was.
    if (result) {
        // The answer may have been put together before a deletion went through, and would bring
        // the removed session back.
        result->removeIf([this](const DeviceSessionModel& session) { return m_removedDuringLoad.contains(session.id); });
        m_sessions = sorted(std::move(*result));
    }
    m_removedDuringLoad.clear();
    m_isLoading = false;
    emit changed();
}

// Several deletions may run side by side; each marks its own id as pending and unmarks it on
// success, refusal and exception alike. The session leaves the list only once the request has
// returned true.
QCoro::Task<> DeviceSessionsService::delete_(qint64 id)
{
    const auto self = shared_from_this();
    m_pendingDeleteIds.insert(id);
    emit changed();
    std::function<QCoro::Task<Either<bool>>()> request = [useCase = m_useCases.deleteSession, id]() {
        return useCase->execute(id);
    };
    std::optional<bool> deleted;
    try {
        deleted = co_await m_requests->handle<bool>(std::move(request));
    } catch (...) {
        m_pendingDeleteIds.remove(id);
        emit changed();
        throw;
    }
    if (deleted.value_or(false)) {
        m_sessions.removeIf([id](const DeviceSessionModel& session) { return session.id == id; });
        if (m_isLoading) {
            m_removedDuringLoad.insert(id);
        }
    }
    m_pendingDeleteIds.remove(id);
    emit changed();
}

// A second call while one is running returns at once without a request.
QCoro::Task<> DeviceSessionsService::deleteOtherSessions()
{
    if (m_isDeletingOthers) {
        co_return;
    }
    const auto self = shared_from_this();
    m_isDeletingOthers = true;
    emit changed();
    std::function<QCoro::Task<Either<bool>>()> request = [useCase = m_useCases.deleteOthers]() {
        return useCase->execute();
    };
    std::optional<bool> deleted;
    try {
        deleted = co_await m_requests->handle<bool>(std::move(request));
    } catch (...) {
        m_isDeletingOthers = false;
        emit changed();
        throw;
    }
    if (deleted.value_or(false)) {
        // Outdates a load in progress, whose answer could still list the devices just signed out.
        // That load will then return without touching the state, so m_isLoading has to be cleared
        // here or it would stay set.
        m_generation.next();
        m_sessions.removeIf([](const DeviceSessionModel& session) { return !session.isCurrent; });
        m_isLoading = false;
    }
    m_isDeletingOthers = false;
    emit changed();
}

}  // namespace tavix
