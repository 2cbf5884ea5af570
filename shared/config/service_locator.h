#pragma once

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>

namespace tavix {

class ServiceNotRegistered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one process-wide service locator: singletons, lazy singletons and factories, keyed by
// interface type and an optional instance name. Only package configurations and composition
// roots read it; classes take their dependencies in the constructor. Main thread only.
class ServiceLocator {
public:
    static ServiceLocator& instance();

    template <typename I>
    void registerSingleton(std::shared_ptr<I> object, const QString& name = {})
    {
        m_entries[key<I>(name)] = Entry{Kind::singleton, {}, std::any(std::move(object)), ++m_built};
    }

    template <typename I>
    void registerLazySingleton(std::function<std::shared_ptr<I>()> builder, const QString& name = {})
    {
        m_entries[key<I>(name)] = Entry{Kind::lazySingleton, wrap(std::move(builder)), {}, 0};
    }

    template <typename I>
    void registerFactory(std::function<std::shared_ptr<I>()> builder, const QString& name = {})
    {
        m_entries[key<I>(name)] = Entry{Kind::factory, wrap(std::move(builder)), {}, 0};
    }

    template <typename I>
    bool isRegistered(const QString& name = {}) const
    {
        return m_entries.contains(key<I>(name));
    }

    // The registered object; a factory builds a new one per call. Throws ServiceNotRegistered.
    template <typename I>
    std::shared_ptr<I> get(const QString& name = {})
    {
        const auto it = m_entries.find(key<I>(name));
        if (it == m_entries.end()) {
            throw ServiceNotRegistered("No registration for " + std::string(typeid(I).name())
                                       + (name.isEmpty() ? std::string() : " named " + name.toStdString()));
        }
        Entry& entry = it->second;
        switch (entry.kind) {
        case Kind::factory:
            return std::any_cast<std::shared_ptr<I>>(entry.builder());
        case Kind::lazySingleton:
            if (!entry.instance.has_value()) {
                entry.instance = entry.builder();
                entry.built = ++m_built;  // after everything its builder looked up
            }
            [[fallthrough]];
        case Kind::singleton:
            break;
        }
        return std::any_cast<std::shared_ptr<I>>(entry.instance);
    }

    template <typename I>
    void unregister(const QString& name = {})
    {
        m_entries.erase(key<I>(name));
    }

    // Drops every registration. The objects go newest first, so each one is released before
    // whatever it was built from (a service holding another by reference outlives it).
    void reset();

private:
    enum class Kind { singleton, lazySingleton, factory };
    struct Entry {
        Kind kind;
        std::function<std::any()> builder;
        std::any instance;
        quint64 built;  // order of construction, 0 while not built
    };
    using Key = std::pair<std::type_index, QString>;

    template <typename I>
    static Key key(const QString& name)
    {
        return {std::type_index(typeid(I)), name};
    }

    template <typename I>
    static std::function<std::any()> wrap(std::function<std::shared_ptr<I>()> builder)
    {
        return [builder = std::move(builder)]() { return std::any(builder()); };
    }

    std::map<Key, Entry> m_entries;
    quint64 m_built = 0;
};

// Each package's name for the one locator.
inline ServiceLocator& serviceLocator()
{
    return ServiceLocator::instance();
}

}  // namespace tavix
