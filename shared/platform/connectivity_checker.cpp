/*
 * Hands out one process-wide checker and answers checks from the system's connection kinds. The
 * shared pointer is a function-local static, filled on first request or replaced through
 * setShared(). The system checker keeps its source after the first check, so later checks only
 * read its current kinds.
 */
#include "shared/platform/connectivity_checker.h"

#include "shared/network/system_connectivity.h"

namespace tavix {

// An empty list gives false; {none, wifi} gives true.
bool ConnectivityChecker::isOnline(const QList<ConnectivityKind>& kinds)
{
    for (const auto kind : kinds) {
        if (kind != ConnectivityKind::none) {
            return true;
        }
    }
    return false;
}

namespace {

std::shared_ptr<ConnectivityChecker>& sharedChecker()
{
    static std::shared_ptr<ConnectivityChecker> checker;
    return checker;
}

}  // namespace

std::shared_ptr<ConnectivityChecker> ConnectivityChecker::shared()
{
    // Also true after setShared(nullptr): the next call makes a new default checker.
    if (!sharedChecker()) {
        sharedChecker() = std::make_shared<SystemConnectivityChecker>();
    }
    return sharedChecker();
}

void ConnectivityChecker::setShared(std::shared_ptr<ConnectivityChecker> checker)
{
    sharedChecker() = std::move(checker);
}

SystemConnectivityChecker::SystemConnectivityChecker() = default;
SystemConnectivityChecker::~SystemConnectivityChecker() = default;

QCoro::Task<QList<ConnectivityKind>> SystemConnectivityChecker::checkConnectivity()
{
    if (!m_system) {
        m_system = std::make_unique<SystemConnectivity>();
    }
    co_return m_system->kinds();
}

}  // namespace tavix
