#include "veltra_singbox_client/src/grpc/grpc_bridge.h"

#include "shared/log/log.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tavix {

GrpcBridge::GrpcBridge(TimerService& timers)
    : m_timers(&timers), m_context(new QObject, [](QObject* object) {
          // The last holder may be a handler dropped with the application's posted events at exit:
          // a deferred delete would then wait on the lock held by that very clean-up.
          if (QCoreApplication::instance() == nullptr || QCoreApplication::closingDown()) {
              delete object;
          } else {
              object->deleteLater();
          }
      })
{
}

void GrpcBridge::post(const std::shared_ptr<QObject>& context, std::function<void()> work)
{
    // An error escaping into the event loop would end the process: it is logged and the loop goes on.
    auto guarded = [work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("Daemon call handler failed: %1").arg(QString::fromUtf8(error.what())),
                   QStringLiteral("GrpcBridge"), QString::fromUtf8(error.what()));
        } catch (...) {
            Log::e(QStringLiteral("Daemon call handler failed"), QStringLiteral("GrpcBridge"));
        }
    };
    QMetaObject::invokeMethod(context.get(), std::move(guarded), Qt::QueuedConnection);
}

GrpcError GrpcBridge::toError(const grpc::Status& status, bool deadlinePassed)
{
    if (deadlinePassed && status.error_code() == grpc::StatusCode::CANCELLED) {
        return GrpcError(int(grpc::StatusCode::DEADLINE_EXCEEDED), QStringLiteral("Deadline Exceeded"));
    }
    return GrpcError(int(status.error_code()), QString::fromStdString(status.error_message()));
}

}  // namespace tavix
