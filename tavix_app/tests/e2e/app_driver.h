#pragma once

#include "engine/include/veltra/engine.h"
#include "standins/service/testing/standin_service_process.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QQuickWindow;

namespace tavix {
class ServiceLocator;
}

namespace tavix::e2e {

// An upper bound for real processes, requests and frames, not a delay.
inline constexpr int waitLimitMs = 60'000;

struct PluginCall {
    QString method;
    QVariant arguments;
};

// Drives the program as a user would: its module loaded by the engine in this process, with a
// fresh profile pointed at the stand-in service (a child process) and the stand-in daemon beside the
// test binary. The platform's plugins are replaced by recording ones whose answers a flow may script.
// Items are found by objectName; clicks and keys go into the window as QTest events.
class AppDriver {
public:
    AppDriver();
    ~AppDriver();
    AppDriver(const AppDriver&) = delete;
    AppDriver& operator=(const AppDriver&) = delete;

    // Loads the module and shows the window as the host does: transparent until its first frame.
    void start();
    // The window manager's close button; waits until the program asks to be destroyed, then ends
    // the engine.
    void close();
    // Ends the engine as the host does once the program asked its window to go.
    void end();

    testing::StandinServiceProcess& service() { return m_service; }
    QString profilePath() const { return m_profile.path(); }
    veltra::Engine& engine() { return *m_engine; }
    QQuickWindow* window() const;
    // The module's own service locator, which its registrations went to (the module carries its
    // own copy of the shared kernel), reached through the symbol the module exports. A flow hands
    // the program a test double there; null when the module is not loaded.
    ServiceLocator* moduleLocator() const;

    // The router's current location ("" before the router exists).
    QString location() const;
    bool waitForLocation(const QString& location, int timeoutMs = waitLimitMs);
    // Navigates as a deep link would: the router goes to the location with that extra.
    void go(const QString& location, const QVariant& extra = {});

    // The first visible item with that objectName, or null.
    QQuickItem* find(const QString& objectName) const;
    // Whether a visible item with that objectName exists.
    bool shows(const QString& objectName) const { return find(objectName) != nullptr; }
    // Every item with that objectName, visible or not.
    QList<QQuickItem*> findAll(const QString& objectName) const;
    // The visible items whose objectName starts so (the rows of a list, "serverRow" + id), in paint order.
    QList<QQuickItem*> findVisibleStartingWith(const QString& prefix) const;
    // Waits until a visible item with that objectName exists; null after the limit.
    QQuickItem* waitFor(const QString& objectName, int timeoutMs = waitLimitMs);
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = waitLimitMs);
    // Waits until no page transition runs, so items stand where a user would click them (a stack
    // view ignores the mouse while it animates). Clicks and screenshots wait for it themselves.
    bool waitForTransitions(int timeoutMs = waitLimitMs);

    // A left click in the middle of the item (or at a point in its own coordinates), once no page
    // transition runs and the item has been drawn where it stands.
    void click(QQuickItem* item);
    void click(QQuickItem* item, QPointF at);
    void click(const QString& objectName);
    // Presses in the middle of the item, moves the mouse by the distance in small steps and lets go.
    void drag(QQuickItem* item, QPointF distance);
    // A click on the rich-text link with that target inside a text item; false when the item
    // shows no such link.
    bool clickLink(QQuickItem* text, const QString& link);
    // Where in the item's own coordinates its rich text shows the link, or none.
    std::optional<QPointF> linkPosition(QQuickItem* text, const QString& link) const;
    void typeText(const QString& text);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The text put on the clipboard, then Ctrl+V.
    void paste(const QString& text);
    // Whether the keyboard focus is on that item or inside it (a field's text input).
    bool hasFocus(const QString& objectName) const;
    // The mouse moved over the middle of the item; the window's cursor shape there.
    Qt::CursorShape cursorOver(QQuickItem* item);
    // A text property of the item, "" when the item is missing.
    QString text(const QString& objectName, const char* property = "text") const;

    // Waits until the window has drawn a frame after everything done so far.
    bool waitForFrame();
    // The window's content after a fresh frame.
    QImage frame();
    // Once no page transition runs, after a fresh frame: the window as PNG under
    // TAVIX_SCREENSHOT_DIR (build/<preset>/screenshots/e2e).
    void screenshot(const QString& name);

    // What the program asked of a plugin channel, oldest first.
    QList<PluginCall> calls(const QString& channel) const { return m_calls.value(channel); }
    QStringList methods(const QString& channel) const;
    // The answer a plugin gives to a method from now on.
    void setAnswer(const QString& channel, const QString& method, const QVariant& answer);
    // An event of the platform on a channel (the window manager's "close", "minimize", the tray's
    // "menuItemClick" with the item's id ...).
    void sendEvent(const QString& channel, const QString& event, const QVariant& arguments = {});
    // The window comes back to the foreground (after the browser had it): the runner's messages
    // shown, inactive and active, offered to the engine as the host offers them.
    void returnToForeground();

    // The stand-in daemon's fault script from its next call on ("startDelayMs", "fatalWhileStarted"
    // ...: standins/daemon/standin_control.h); an empty object takes every fault back.
    void scriptDaemon(const QJsonObject& script);
    // The stand-in daemon's gRPC methods that were called ("URLTest", "SelectOutbound" ...), oldest first.
    QStringList daemonCalls() const;

private:
    void recordChannel(const QString& channel);
    QQuickItem* rootItem() const;
    QObject* router() const;

    QTemporaryDir m_profile;
    testing::StandinServiceProcess m_service;
    bool m_serviceStarted = false;
    std::unique_ptr<veltra::Engine> m_engine;
    QHash<QString, QList<PluginCall>> m_calls;
    QHash<QString, QHash<QString, QVariant>> m_answers;
};

}  // namespace tavix::e2e
