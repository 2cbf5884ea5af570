#pragma once

#include <QObject>

#include <atomic>

class QQuickWindow;

namespace veltra {

// Frames asked for on the next pass of the loop, not after the platform's idle pause (5 ms).
//
// A frame asked for at once still leaves the platform's own update request running, and Qt
// takes that request as soon as it comes: the GUI thread then waits for the render thread to
// finish the frame already being drawn, and the loop stops meanwhile (Qt's network thread reads a
// request's upload body through it). For a prompt frame the gate holds that follow-up request
// until the prompt frame is on screen and passes it on then; later requests are merged into it.
// Every other request passes at once.
class FrameRequestGate : public QObject {
    Q_OBJECT
public:
    enum class FollowUp { passes, waitsForThisFrame };

    // A child of the view; watches its update requests and its frames.
    explicit FrameRequestGate(QQuickWindow* view);

    // Asks for a frame on the next pass of the loop.
    void requestFrame(FollowUp followUp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliverPromptRequest();
    void promptFrameShown();

    QQuickWindow* m_view;
    std::atomic<bool> m_deliveringPrompt{false};  // read on the render thread during the sync
    std::atomic<bool> m_promptFrameDrawing{false};
    bool m_held = false;
};

}  // namespace veltra
