/*
 * Gives one plugin its way to the engine and keeps the window delegates and plugin objects it
 * hands over. Channels, view and assets path are asked of the engine on each call, so the engine
 * must outlive the registrar. Engine offers a window message to its registrars in turn until one
 * answers.
 */
#include "engine/include/veltra/plugin_registrar.h"

#include "engine/include/veltra/engine.h"

#include <QQuickWindow>

#include <algorithm>

namespace veltra {

PluginRegistrar::PluginRegistrar(Engine* engine, QString pluginName) : m_engine(engine), m_pluginName(std::move(pluginName))
{
}

PluginRegistrar::~PluginRegistrar() = default;

MethodChannel PluginRegistrar::channel(const QString& name) const
{
    return m_engine->channel(name);
}

QWindow* PluginRegistrar::view() const
{
    return m_engine->view();
}

QString PluginRegistrar::assetsPath() const
{
    return m_engine->project().assetsPath;
}

int PluginRegistrar::addWindowDelegate(WindowDelegate delegate)
{
    const int id = m_nextDelegateId++;
    m_delegates.emplace_back(id, std::move(delegate));
    return id;
}

void PluginRegistrar::removeWindowDelegate(int id)
{
    std::erase_if(m_delegates, [id](const auto& entry) { return entry.first == id; });
}

std::optional<intptr_t> PluginRegistrar::offerWindowMessage(const WindowMessage& message)
{
    for (const auto& [id, delegate] : m_delegates) {
        // An answer of 0 also ends the search: what counts is that the optional holds a value.
        if (auto result = delegate(message)) {
            return result;
        }
    }
    return std::nullopt;
}

void PluginRegistrar::keep(std::unique_ptr<QObject> plugin)
{
    m_plugins.push_back(std::move(plugin));
}

}  // namespace veltra
