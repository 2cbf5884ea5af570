/*
 * Gives each service state a fixed lowercase name; a value outside the enumerators, such as one
 * cast from an integer, gives "stopped".
 */
#include "veltra_singbox_client/src/model/engine_models.h"

namespace tavix {

QString serviceStateName(ServiceState state)
{
    switch (state) {
    case ServiceState::stopped:
        return QStringLiteral("stopped");
    case ServiceState::starting:
        return QStringLiteral("starting");
    case ServiceState::started:
        return QStringLiteral("started");
    case ServiceState::stopping:
        return QStringLiteral("stopping");
    }
    return QStringLiteral("stopped");
}

}  // namespace tavix
