#include "tavix_app/app/common_ui/prompt_redraw.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tavix {

PromptRedraw::PromptRedraw(QObject* parent) : QObject(parent) {}

void PromptRedraw::request(QQuickItem* item)
{
    if (item != nullptr) {
        request(item->window());
    }
}

void PromptRedraw::request(QQuickWindow* window)
{
    if (window == nullptr || m_pending.contains(window)) {
        return;
    }
    m_pending.append(window);
    if (m_pending.size() == 1) {
        // Not now: the change that asks may be one of several made in this pass.
        QMetaObject::invokeMethod(this, &PromptRedraw::drawPending, Qt::QueuedConnection);
    }
}

void PromptRedraw::drawPending()
{
    const QList<QPointer<QQuickWindow>> windows = std::exchange(m_pending, {});
    for (const QPointer<QQuickWindow>& window : windows) {
        // The update request the platform would deliver after its pause; a hidden window draws nothing.
        if (window && window->isExposed()) {
            QEvent draw(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &draw);
        }
    }
}

}  // namespace tavix
