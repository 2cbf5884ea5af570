#include "veltra_singbox_client/src/grpc/grpc_bridge.h"

#include <QMetaObject>

namespace tavix {

GrpcBridge::GrpcBridge(TimerService& timers)
    : m_timers(&timers), m_context(new QObject, [](QObject* object) { object->deleteLater(); })
{
}

void GrpcBridge::post(const std::shared_ptr<QObject>& context, std::function<void()> work)
{
    QMetaObject::invokeMethod(context.get(), std::move(work), Qt::QueuedConnection);
}

GrpcError GrpcBridge::toError(const grpc::Status& status, bool deadlinePassed)
{
    if (deadlinePassed && status.error_code() == grpc::StatusCode::CANCELLED) {
        return GrpcError(int(grpc::StatusCode::DEADLINE_EXCEEDED), QStringLiteral("Deadline Exceeded"));
    }
    return GrpcError(int(status.error_code()), QString::fromStdString(status.error_message()));
}

}  // namespace tavix
