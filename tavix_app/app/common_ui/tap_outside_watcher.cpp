/*
 * Filters the events of the target's window and signals mouse presses that land outside the
 * target. A new target, a change of the active flag and a move of the target to another window all
 * lead to rewatch(), which shifts the filter to the window now wanted, or to none.
 */
#include "tavix_app/app/common_ui/tap_outside_watcher.h"

#include <QMouseEvent>
#include <QQuickWindow>

namespace tavix {

void TapOutsideWatcher::setTarget(QQuickItem* target)
{
    if (m_target == target) {
        return;
    }
    if (m_target) {
        // Otherwise the former target's window changes would still trigger rewatch().
        disconnect(m_target, &QQuickItem::windowChanged, this, nullptr);
    }
    m_target = target;
    if (m_target) {
        connect(m_target, &QQuickItem::windowChanged, this, [this]() { rewatch(); });
    }
    rewatch();
    emit targetChanged();
}

void TapOutsideWatcher::setActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        rewatch();
        emit activeChanged();
    }
}

void TapOutsideWatcher::rewatch()
{
    QQuickWindow* window = m_active && m_target ? m_target->window() : nullptr;
    if (window == m_window) {
        return;
    }
    if (m_window) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

bool TapOutsideWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_target && watched == m_window) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The press comes in scene coordinates, while contains() expects the target's own.
        const QPointF local = m_target->mapFromScene(press->scenePosition());
        if (!m_target->contains(local)) {
            emit tappedOutside();
        }
    }
    // The base class returns false, so the press still reaches whatever lies under it.
    return QObject::eventFilter(watched, event);
}

}  // namespace tavix
