#include "engine/src/messenger.h"

#include "shared/errors/wait_ended.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <utility>

namespace veltra {

namespace {

Q_LOGGING_CATEGORY(lcMessenger, "veltra.messenger", QtWarningMsg)

// A listener runs straight from the event loop: what it throws is logged here, or it would end the program.
void notify(const MethodChannel::EventListener& listener, const QString& channel, const QString& event,
            const QVariant& arguments)
{
    try {
        listener(event, arguments);
    } catch (const std::exception& error) {
        qCWarning(lcMessenger) << "listener of" << channel << "failed on" << event << ":" << error.what();
    } catch (...) {
        qCWarning(lcMessenger) << "listener of" << channel << "failed on" << event;
    }
}

QCoro::Task<> answer(Messenger::Handler handler, MethodCall call, tavix::Completion<QVariant> done)
{
    // Plain statements around co_await: GCC 12 mishandles temporaries inside co_await expressions.
    try {
        auto task = handler(std::move(call));
        QVariant result = co_await std::move(task);
        done.complete(std::move(result));
    } catch (...) {
        done.fail(std::current_exception());
    }
}

}  // namespace

Messenger::~Messenger()
{
    // Taken out first: a resumed caller may call again, and that call fails at once.
    const std::shared_ptr<PendingCalls> pending = m_pending;
    pending->ended = true;
    auto calls = std::exchange(pending->calls, {});
    for (auto& call : calls) {
        call.second.fail(std::make_exception_ptr(tavix::WaitEnded()));
    }
}

void Messenger::setHandler(const QString& channel, Handler handler)
{
    if (handler) {
        m_handlers.insert(channel, std::move(handler));
    } else {
        m_handlers.remove(channel);
    }
}

QCoro::Task<QVariant> Messenger::call(QString channel, MethodCall call)
{
    tavix::Completion<QVariant> done;
    const std::shared_ptr<PendingCalls> pending = m_pending;
    if (pending->ended) {
        throw tavix::WaitEnded();
    }
    const quint64 id = ++pending->lastId;
    pending->calls.emplace(id, done);
    // Off the list however the call ends; reached through `pending`, as the messenger may be gone.
    struct Forget {
        std::shared_ptr<PendingCalls> pending;
        quint64 id;
        ~Forget() { pending->calls.erase(id); }
    };
    const Forget forget{pending, id};
    QMetaObject::invokeMethod(
        this, [this, channel, call, done]() { deliverCall(channel, call, done); }, Qt::QueuedConnection);
    QVariant result = co_await done;
    co_return result;
}

void Messenger::deliverCall(const QString& channel, MethodCall call, tavix::Completion<QVariant> done)
{
    const auto found = m_handlers.constFind(channel);
    if (found == m_handlers.constEnd()) {
        done.fail(std::make_exception_ptr(MissingPluginException(channel, call.method)));
        return;
    }
    // The task runs on by itself once started; its completion carries the answer.
    answer(*found, std::move(call), done);
}

void Messenger::postEvent(const QString& channel, const QString& event, const QVariant& arguments)
{
    QMetaObject::invokeMethod(
        this, [this, channel, event, arguments]() { deliverEvent(channel, event, arguments); }, Qt::QueuedConnection);
}

void Messenger::deliverEvent(const QString& channel, const QString& event, const QVariant& arguments)
{
    std::erase_if(m_listeners, [](const Listener& l) { return l.hasContext && !l.context; });
    // A listener may add or remove listeners; deliver to those present now.
    std::vector<int> ids;
    for (const auto& l : m_listeners) {
        if (l.channel == channel) {
            ids.push_back(l.id);
        }
    }
    for (int id : ids) {
        auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const Listener& l) { return l.id == id; });
        if (it == m_listeners.end() || (it->hasContext && !it->context)) {
            continue;
        }
        const auto callback = it->callback;
        notify(callback, channel, event, arguments);
    }
}

int Messenger::addEventListener(const QString& channel, QObject* context, EventListener listener)
{
    const int id = m_nextListenerId++;
    m_listeners.push_back(Listener{id, channel, context, context != nullptr, std::move(listener)});
    return id;
}

void Messenger::removeEventListener(int id)
{
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

}  // namespace veltra
