#pragma once

#include "engine/include/veltra/embedder.h"

#include <QPointer>
#include <QWindow>

#include <memory>

namespace veltra::plugins {

// The host's top-level window that holds the engine's view.
class TopLevelWindow {
public:
    virtual ~TopLevelWindow() = default;
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void restore() = 0;
    virtual bool isMinimized() const = 0;
    // Ends the window; the host then ends the process.
    virtual void destroy() = 0;

    // The window of this platform around the given view.
    static std::unique_ptr<TopLevelWindow> around(QWindow* view);
};

// Where the view's own top-level window is a QWindow (the Linux runner).
class QtTopLevelWindow : public TopLevelWindow {
public:
    explicit QtTopLevelWindow(QWindow* view);
    void hide() override;
    void show() override;
    void focus() override;
    void restore() override;
    bool isMinimized() const override;
    void destroy() override;

private:
    QWindow* window() const;
    QPointer<QWindow> m_view;
};

}  // namespace veltra::plugins
