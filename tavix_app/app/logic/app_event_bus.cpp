/*
 * Delivers events to listeners through the Qt event loop. listen() creates an Entry that the
 * Subscription owns and the bus holds weakly; emitEvent() takes strong references to the live
 * entries and queues one deliver() call with them. The active flag in the entry is what stops an
 * event already queued.
 */
#include "tavix_app/app/logic/app_event_bus.h"

#include "shared/errors/describe_error.h"
#include "shared/log/log.h"

#include <QMetaObject>

namespace tavix {

struct AppEventBus::Subscription::Entry {
    AppEventBus::Listener listener;
    bool active = true;
};

AppEventBus::Subscription& AppEventBus::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        // Taking the pointer leaves the other subscription empty, so its destructor ends nothing.
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

void AppEventBus::Subscription::reset()
{
    if (m_listener) {
        m_listener->active = false;  // events already posted to it are dropped
        m_listener.reset();
    }
}

AppEventBus::Subscription AppEventBus::Stream::listen(Listener listener) const
{
    auto entry = std::make_shared<Subscription::Entry>();
    entry->listener = std::move(listener);
    // Ids only grow and the map is sorted, so listeners are called in the order they registered.
    m_bus->m_listeners[++m_bus->m_nextId] = entry;
    return Subscription(std::move(entry));
}

AppEventBus::AppEventBus(QObject* parent) : QObject(parent) {}

AppEventBus::~AppEventBus() = default;

void AppEventBus::emitEvent(AppEvent event)
{
    std::vector<std::shared_ptr<Subscription::Entry>> present;
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        // An entry can be alive yet inactive, when its subscription was reset while a queued event
        // still holds it.
        if (auto entry = it->second.lock(); entry && entry->active) {
            present.push_back(std::move(entry));
            ++it;
        } else {
            it = m_listeners.erase(it);
        }
    }
    if (present.empty()) {
        return;
    }
    // One queued call per event: the loop keeps their order, and each reaches all its listeners.
    QMetaObject::invokeMethod(
        this, [this, event = std::move(event), present = std::move(present)]() { deliver(event, present); },
        Qt::QueuedConnection);
}

void AppEventBus::deliver(const AppEvent& event, const std::vector<std::shared_ptr<Subscription::Entry>>& listeners)
{
    for (const auto& entry : listeners) {
        // Checked just before each call, because an earlier listener may have reset this
        // subscription.
        if (!entry->active) {
            continue;
        }
        try {
            entry->listener(event);
        } catch (...) {
            const QString error = describeError(std::current_exception());
            Log::e(QStringLiteral("Event listener failed: ") + error, QStringLiteral("AppEventBus"), error);
        }
    }
}

}  // namespace tavix
