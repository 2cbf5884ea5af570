#pragma once

#include "engine/include/veltra/embedder.h"
#include "engine/include/veltra/method_channel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWindow;

namespace veltra {

class Engine;

// A top-level window message as the host hands it over (Win32 numbering, see embedder.h).
struct WindowMessage {
    VeltraNativeWindow window = nullptr;
    unsigned int message = 0;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
};

// What one plugin gets from the engine: its channels, the view, and a place in the chain of
// window-message delegates that see the host's top-level messages before the host does.
class VELTRA_ENGINE_API PluginRegistrar {
public:
    using WindowDelegate = std::function<std::optional<intptr_t>(const WindowMessage&)>;

    PluginRegistrar(Engine* engine, QString pluginName);
    ~PluginRegistrar();

    static PluginRegistrar* fromRef(VeltraPluginRegistrarRef ref) { return reinterpret_cast<PluginRegistrar*>(ref); }
    VeltraPluginRegistrarRef ref() { return reinterpret_cast<VeltraPluginRegistrarRef>(this); }

    const QString& pluginName() const { return m_pluginName; }
    Engine* engine() const { return m_engine; }
    MethodChannel channel(const QString& name) const;
    QWindow* view() const;
    QString assetsPath() const;

    int addWindowDelegate(WindowDelegate delegate);
    void removeWindowDelegate(int id);
    std::optional<intptr_t> offerWindowMessage(const WindowMessage& message);

    // The plugin object lives as long as the engine.
    void keep(std::unique_ptr<QObject> plugin);

private:
    Engine* m_engine;
    QString m_pluginName;
    std::vector<std::pair<int, WindowDelegate>> m_delegates;
    int m_nextDelegateId = 1;
    std::vector<std::unique_ptr<QObject>> m_plugins;
};

}  // namespace veltra
