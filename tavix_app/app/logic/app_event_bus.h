#pragma once

#include "domain/src/events/app_event_sink.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace tavix {

// The process's broadcast of application events. An event reaches the listeners present when it
// was emitted, on a later turn of the event loop, in emission order; one event reaches every
// listener before the next. No history: a late listener sees only later events.
class AppEventBus final : public QObject, public AppEventSink {
    Q_OBJECT
public:
    using Listener = std::function<void(const AppEvent&)>;

    // Ends its listening when destroyed or reset.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { reset(); }
        void reset();
        bool isActive() const { return m_listener != nullptr; }

    private:
        friend class AppEventBus;
        struct Entry;
        explicit Subscription(std::shared_ptr<Entry> entry) : m_listener(std::move(entry)) {}
        std::shared_ptr<Entry> m_listener;
    };

    // A view of the one stream; any number of listeners.
    class Stream {
    public:
        [[nodiscard]] Subscription listen(Listener listener) const;

    private:
        friend class AppEventBus;
        explicit Stream(AppEventBus* bus) : m_bus(bus) {}
        AppEventBus* m_bus;
    };

    explicit AppEventBus(QObject* parent = nullptr);
    ~AppEventBus() override;

    void emitEvent(AppEvent event) override;
    Stream stream() { return Stream(this); }

private:
    void deliver(const AppEvent& event, const std::vector<std::shared_ptr<Subscription::Entry>>& listeners);

    std::map<quint64, std::weak_ptr<Subscription::Entry>> m_listeners;
    quint64 m_nextId = 0;
};

}  // namespace tavix
