#include "engine/src/frame_request_gate.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <gtest/gtest.h>


using veltra::FrameRequestGate;
using FollowUp = FrameRequestGate::FollowUp;

namespace {

// Stands in for the threaded render loop: counts the update requests that reach the window and
// synchronises the scene for each while the GUI thread waits, after the frame being drawn (if
// any) has ended. The test ends a frame as the render thread would later.
class RenderLoop : public QObject {
public:
    explicit RenderLoop(QQuickWindow* window) : m_window(window) { window->installEventFilter(this); }

    int requests = 0;

    void endFrame(bool swapped = true)
    {
        if (swapped) {
            emit m_window->frameSwapped();
        }
        emit m_window->afterFrameEnd();
        m_drawing = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest) {
            return false;
        }
        ++requests;
        if (m_drawing) {
            endFrame();
        }
        emit m_window->afterSynchronizing();
        m_drawing = true;
        return true;
    }

private:
    QQuickWindow* m_window;
    bool m_drawing = false;
};

class FrameRequestGateTest : public ::testing::Test {
protected:
    // The platform's own request after its idle pause.
    void platformRequest()
    {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
    }

    void nextPass() { QCoreApplication::sendPostedEvents(); }

    QQuickWindow window;
    RenderLoop loop{&window};  // filters installed later run first: the gate sees each request before it
    FrameRequestGate* gate = new FrameRequestGate(&window);
};

TEST_F(FrameRequestGateTest, APromptFrameHoldsThePlatformsFollowUpsUntilItEndsThenPassesThemAsOne)
{
    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "frame swapped" : "frame ended without a swap");
        loop.requests = 0;
        gate->requestFrame(FollowUp::waitsForThisFrame);
        EXPECT_EQ(loop.requests, 0) << "asked for on the next pass of the loop";
        nextPass();
        EXPECT_EQ(loop.requests, 1);

        platformRequest();
        platformRequest();
        nextPass();
        EXPECT_EQ(loop.requests, 1) << "held while the prompt frame is drawn";

        loop.endFrame(swapped);
        nextPass();
        EXPECT_EQ(loop.requests, 2);

        platformRequest();
        EXPECT_EQ(loop.requests, 3) << "the gate is open again";
        loop.endFrame();
        nextPass();
        EXPECT_EQ(loop.requests, 3);
    }
}

TEST_F(FrameRequestGateTest, OtherFramesLetTheirFollowUpsPass)
{
    gate->requestFrame(FollowUp::passes);
    nextPass();
    ASSERT_EQ(loop.requests, 1);
    platformRequest();
    EXPECT_EQ(loop.requests, 2) << "after a forced frame that is no prompt";

    platformRequest();
    EXPECT_EQ(loop.requests, 3) << "after the platform's own frame";
}

TEST_F(FrameRequestGateTest, APromptFrameAskedForWhileARequestIsHeldDrawsInItsPlace)
{
    gate->requestFrame(FollowUp::waitsForThisFrame);
    nextPass();
    platformRequest();
    ASSERT_EQ(loop.requests, 1);

    // Its sync waits for the first prompt frame to end; the GUI thread hears of that end later.
    gate->requestFrame(FollowUp::waitsForThisFrame);
    nextPass();
    nextPass();
    EXPECT_EQ(loop.requests, 2) << "the prompt goes ahead; the held request is not passed on as well";

    platformRequest();
    EXPECT_EQ(loop.requests, 2) << "held for the second prompt frame";
    loop.endFrame();
    nextPass();
    EXPECT_EQ(loop.requests, 3);
}

}  // namespace
