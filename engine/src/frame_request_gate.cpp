#include "engine/src/frame_request_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

namespace veltra {

FrameRequestGate::FrameRequestGate(QQuickWindow* view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
    // Both on the render thread (the threaded render loop) or inside the request (the others).
    // The GUI thread waits while the scene is synchronised, so it cannot change the flag meanwhile.
    connect(
        view, &QQuickWindow::afterSynchronizing, this,
        [this]() {
            if (m_deliveringPrompt) {
                m_promptFrameDrawing = true;
            }
        },
        Qt::DirectConnection);
    // A frame that ends without a swap ends its wait all the same.
    const auto frameEnded = [this]() {
        if (m_promptFrameDrawing.exchange(false)) {
            QMetaObject::invokeMethod(this, &FrameRequestGate::promptFrameShown, Qt::QueuedConnection);
        }
    };
    connect(view, &QQuickWindow::frameSwapped, this, frameEnded, Qt::DirectConnection);
    connect(view, &QQuickWindow::afterFrameEnd, this, frameEnded, Qt::DirectConnection);
}

void FrameRequestGate::requestFrame(FollowUp followUp)
{
    // update() makes the next sync draw even if no item changed.
    m_view->update();
    if (followUp == FollowUp::passes) {
        QCoreApplication::postEvent(m_view, new QEvent(QEvent::UpdateRequest));
        return;
    }
    QMetaObject::invokeMethod(this, &FrameRequestGate::deliverPromptRequest, Qt::QueuedConnection);
}

void FrameRequestGate::deliverPromptRequest()
{
    // This frame takes in whatever a held request was waiting to draw.
    m_held = false;
    m_deliveringPrompt = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_view, &request);
    m_deliveringPrompt = false;
}

bool FrameRequestGate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view || event->type() != QEvent::UpdateRequest || m_deliveringPrompt || !m_promptFrameDrawing) {
        return false;
    }
    m_held = true;
    return true;
}

void FrameRequestGate::promptFrameShown()
{
    if (!m_held) {
        return;
    }
    m_held = false;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_view, &request);
}

}  // namespace veltra
