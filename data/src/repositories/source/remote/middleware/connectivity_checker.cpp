/*
 * Keeps one checker for the whole process and supplies a default that reduces the platform's
 * reachability to "none" or "other". shared() and setShared() work on the same slot, held inside
 * current().
 */
#include "data/src/repositories/source/remote/middleware/connectivity_checker.h"

#include <QNetworkInformation>

namespace tavix {

namespace {

// Over the system's network information; without a backend nothing is known, which counts
// as online.
class SystemConnectivityChecker final : public ConnectivityChecker {
public:
    QCoro::Task<QStringList> checkConnectivity() override
    {
        // Qt has no instance until a backend is loaded, so the first check loads one. If none
        // loads, the pointer below stays null.
        if (!QNetworkInformation::instance()) {
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        }
        const QNetworkInformation* info = QNetworkInformation::instance();
        if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown) {
            co_return QStringList{QStringLiteral("other")};
        }
        // Only Disconnected counts as offline. Local and Site reachability, which promise no
        // internet access, give "other" too.
        co_return info->reachability() == QNetworkInformation::Reachability::Disconnected
            ? QStringList{QStringLiteral("none")}
            : QStringList{QStringLiteral("other")};
    }
};

std::shared_ptr<ConnectivityChecker>& current()
{
    static std::shared_ptr<ConnectivityChecker> checker;
    return checker;
}

}  // namespace

std::shared_ptr<ConnectivityChecker> ConnectivityChecker::shared()
{
    if (!current()) {
        current() = std::make_shared<SystemConnectivityChecker>();
    }
    return current();
}

void ConnectivityChecker::setShared(std::shared_ptr<ConnectivityChecker> checker)
{
    // A null checker empties the slot, and the next shared() makes the system one again.
    current() = std::move(checker);
}

}  // namespace tavix
