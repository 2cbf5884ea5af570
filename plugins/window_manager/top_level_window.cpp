/*
 * Carries out window operations on whichever top-level window currently encloses the engine's
 * view. The factory picks an implementation over native handles on Windows and one over QWindow
 * elsewhere. Both keep only a guarded pointer to the view and look the outermost window up again
 * on every call, so a reparented view is still followed, and once the view is deleted the Qt
 * variant does nothing.
 */
#include "plugins/window_manager/top_level_window.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace veltra::plugins {

#if defined(_WIN32)
namespace {

// The Windows host's own window: the view is a child of it.
class Win32TopLevelWindow : public TopLevelWindow {
public:
    explicit Win32TopLevelWindow(QWindow* view) : m_view(view) {}
    void hide() override { ShowWindow(root(), SW_HIDE); }
    void show() override { ShowWindow(root(), SW_SHOW); }
    void focus() override { SetForegroundWindow(root()); }
    void restore() override { ShowWindow(root(), SW_RESTORE); }
    bool isMinimized() const override { return IsIconic(root()) != 0; }
    void destroy() override { DestroyWindow(root()); }

private:
    // GA_ROOT climbs the chain of native parents to the outermost window; winId() creates the
    // view's native window if it has none yet.
    HWND root() const { return m_view ? GetAncestor(reinterpret_cast<HWND>(m_view->winId()), GA_ROOT) : nullptr; }
    QPointer<QWindow> m_view;
};

}  // namespace
#endif

std::unique_ptr<TopLevelWindow> TopLevelWindow::around(QWindow* view)
{
#if defined(_WIN32)
    return std::make_unique<Win32TopLevelWindow>(view);
#else
    return std::make_unique<QtTopLevelWindow>(view);
#endif
}

QtTopLevelWindow::QtTopLevelWindow(QWindow* view) : m_view(view) {}

QWindow* QtTopLevelWindow::window() const
{
    QWindow* window = m_view;
    while (window && window->parent()) {
        window = window->parent();
    }
    return window;
}

void QtTopLevelWindow::hide()
{
    if (auto* w = window()) {
        w->hide();
    }
}

void QtTopLevelWindow::show()
{
    if (auto* w = window()) {
        w->setVisible(true);
    }
}

void QtTopLevelWindow::focus()
{
    if (auto* w = window()) {
        w->raise();
        w->requestActivate();
    }
}

void QtTopLevelWindow::restore()
{
    if (auto* w = window()) {
        // Clears only the minimized bit, so a window that is both minimized and maximized comes
        // back maximized.
        w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
        w->setVisible(true);
    }
}

bool QtTopLevelWindow::isMinimized() const
{
    const auto* w = window();
    return w && (w->windowStates() & Qt::WindowMinimized);
}

void QtTopLevelWindow::destroy()
{
    if (auto* w = window()) {
        w->destroy();
    }
}

}  // namespace veltra::plugins
