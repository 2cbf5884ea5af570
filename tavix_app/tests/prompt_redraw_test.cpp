// A change the user waits for is drawn on the next pass of the event loop, before the platform's
// pause before an update has run out; requests made in one pass draw once.
#include "tavix_app/app/common_ui/prompt_redraw.h"

#include "tavix_app/testing/qml_page_host.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

using tavix::PromptRedraw;
using tavix::testing::QmlPageHost;

TEST(PromptRedrawTest, TheWindowDrawsOnTheNextPassOnceAndNotWhileHidden)
{
    QmlPageHost host;
    QQuickItem* box = host.show(R"(Rectangle { color: "red" })", {}, {40, 40});
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(host.window().isExposed());
    int frames = 0;
    QObject::connect(&host.window(), &QQuickWindow::frameSwapped, &host.window(), [&frames] { ++frames; });

    // Posted events alone: the platform's pause before an update is a timer, which does not run here.
    box->setProperty("color", QColor(Qt::blue));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(frames, 0) << "an ordinary update waits for the platform";

    PromptRedraw redraw;
    redraw.request(box);
    redraw.request(box);
    EXPECT_EQ(frames, 0) << "not inside the pass that asks: more changes may follow in it";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frames, 1);

    redraw.request(static_cast<QQuickItem*>(nullptr));
    host.window().hide();
    box->setProperty("color", QColor(Qt::green));
    redraw.request(box);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frames, 1) << "a hidden window draws nothing";
}

}  // namespace
