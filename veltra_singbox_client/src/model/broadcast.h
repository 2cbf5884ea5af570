#pragma once

#include "shared/async/guarded_call.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavix {

// A broadcast stream on the event loop: an event reaches the listeners present when it is
// sent; nothing is replayed. The owner can react to the first listener. A listener that throws is
// logged and the others still get the event.
template <typename T>
class Broadcast {
public:
    using Listener = std::function<void(const T&)>;

    // Ends its listening when destroyed or reset.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<std::map<quint64, Listener>> listeners, quint64 id)
            : m_listeners(std::move(listeners)), m_id(id)
        {
        }
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept
        {
            if (this != &other) {
                reset();
                m_listeners = std::move(other.m_listeners);
                m_id = other.m_id;
                other.m_listeners.reset();
            }
            return *this;
        }
        ~Subscription() { reset(); }
        void reset()
        {
            if (auto listeners = m_listeners.lock()) {
                listeners->erase(m_id);
            }
            m_listeners.reset();
        }

    private:
        std::weak_ptr<std::map<quint64, Listener>> m_listeners;
        quint64 m_id = 0;
    };

    explicit Broadcast(std::function<void()> onFirstListen = {}) : m_onFirstListen(std::move(onFirstListen)) {}

    [[nodiscard]] Subscription listen(Listener listener)
    {
        const quint64 id = ++m_nextId;
        (*m_listeners)[id] = std::move(listener);
        if (m_onFirstListen) {
            auto first = std::move(m_onFirstListen);
            m_onFirstListen = nullptr;
            first();
        }
        return Subscription(m_listeners, id);
    }

    void add(const T& event)
    {
        // A listener may unsubscribe others while it runs; take a snapshot of the ids.
        std::vector<quint64> ids;
        for (const auto& [id, listener] : *m_listeners) {
            ids.push_back(id);
        }
        auto keep = m_listeners;
        for (quint64 id : ids) {
            auto it = keep->find(id);
            if (it != keep->end()) {
                Listener listener = it->second;
                callGuarded([&]() { listener(event); }, QStringLiteral("Broadcast"));
            }
        }
    }

    int listenerCount() const { return int(m_listeners->size()); }

private:
    std::shared_ptr<std::map<quint64, Listener>> m_listeners = std::make_shared<std::map<quint64, Listener>>();
    std::function<void()> m_onFirstListen;
    quint64 m_nextId = 0;
};

}  // namespace tavix
