#include "shared/platform/connectivity_checker.h"

#include <QNetworkInformation>

namespace tavix {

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
    if (!sharedChecker()) {
        sharedChecker() = std::make_shared<QtConnectivityChecker>();
    }
    return sharedChecker();
}

void ConnectivityChecker::setShared(std::shared_ptr<ConnectivityChecker> checker)
{
    sharedChecker() = std::move(checker);
}

QCoro::Task<QList<ConnectivityKind>> QtConnectivityChecker::checkConnectivity()
{
    // Looking for a backend is a plugin search: done once per process.
    static const bool hasBackend = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
    co_return connectivityFromSystem(hasBackend ? QNetworkInformation::instance() : nullptr);
}

}  // namespace tavix
