#include "veltra_singbox_client/src/grpc/grpc_bridge.h"

#include "shared/log/log.h"

#include <QCoreApplication>
#include <QEvent>

namespace tavix {

namespace {

std::function<void(const QString&, const QString&)>& failureReport()
{
    static std::function<void(const QString&, const QString&)> report = [](const QString& message, const QString& error) {
        Log::e(message, QStringLiteral("GrpcBridge"), error.isEmpty() ? std::nullopt : std::optional<QString>(error));
    };
    return report;
}

// Posted work travels in an event of its own. From postEvent on, Qt alone owns the event and
// deletes it on the receiver's thread once delivered, so whatever the work holds (a call's client
// context, a stub: the channel) is let go there. A functor handed to QMetaObject::invokeMethod is
// shared with the posting thread until invokeMethod returns: when the event loop runs it first,
// the posting thread lets it go last, and a daemon channel let go on one of gRPC's callback
// threads stops the very thread that is letting it go.
class PostedWork final : public QEvent {
public:
    explicit PostedWork(std::function<void()> work) : QEvent(type()), m_work(std::move(work)) {}

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    void run()
    {
        // An error escaping into the event loop would end the process: it is logged and the loop goes on.
        try {
            m_work();
        } catch (const std::exception& error) {
            failureReport()(QStringLiteral("Daemon call handler failed: %1").arg(QString::fromUtf8(error.what())),
                            QString::fromUtf8(error.what()));
        } catch (...) {
            failureReport()(QStringLiteral("Daemon call handler failed"), QString());
        }
    }

private:
    std::function<void()> m_work;
};

class PostedWorkReceiver final : public QObject {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == PostedWork::type()) {
            static_cast<PostedWork*>(event)->run();
            return true;
        }
        return QObject::event(event);
    }
};

}  // namespace

GrpcBridge::GrpcBridge(TimerService& timers)
    : m_timers(&timers), m_context(new PostedWorkReceiver, [](QObject* object) {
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

void GrpcBridge::setFailureReport(std::function<void(const QString&, const QString&)> report)
{
    failureReport() = std::move(report);
}

void GrpcBridge::post(const std::shared_ptr<QObject>& context, std::function<void()> work)
{
    QCoreApplication::postEvent(context.get(), new PostedWork(std::move(work)));
}

GrpcError GrpcBridge::toError(const grpc::Status& status, bool deadlinePassed)
{
    if (deadlinePassed && status.error_code() == grpc::StatusCode::CANCELLED) {
        return GrpcError(int(grpc::StatusCode::DEADLINE_EXCEEDED), QStringLiteral("Deadline Exceeded"));
    }
    return GrpcError(int(status.error_code()), QString::fromStdString(status.error_message()));
}

}  // namespace tavix
