/*
 * Checks the circle decoration by comparing window grabs pixel by pixel. One test shows a scene
 * that switches between the widget and equivalent round rectangles, at several fractional
 * positions; the other shows the widget fully clipped away and expects plain background. The
 * fixture owns the QML engine and the window, and show() loads a scene into that window and lets
 * it settle before a grab.
 */
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/page_test_support.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tavix {
namespace {

// The first-run decoration in the software scene graph, where one item paints it, beside the
// same circles made of the round Rectangles that other scene graphs draw.
constexpr char scene[] = R"(
import QtQuick
import Tavix
Rectangle {
    id: scene
    property real offset
    property bool reference
    width: 720
    height: 720
    color: "#1b1e2e"
    CircleWidget {
        id: widget
        objectName: "widget"
        x: 6 + scene.offset
        y: 6 + scene.offset
        visible: !scene.reference
    }
    Item {
        x: widget.x
        y: widget.y
        width: widget.width
        height: widget.height
        clip: true
        visible: scene.reference
        Repeater {
            model: widget.circles
            CircleWidget.Circle {
                required property var modelData
                diameter: modelData.diameter
                color: modelData.color ?? "transparent"
                gradient: modelData.gradient
                shadow: modelData.shadow ?? false
            }
        }
    }
}
)";

// Gives the largest gap found in red, green or blue at any pixel, ignoring alpha: (27, 30, 46)
// against (27, 32, 45) gives 2. The loops follow the size of a, so b must be at least as large.
int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Searches the whole tree below the item, depth first; the item itself is not tested.
bool holdsRectangles(const QQuickItem* item)
{
    for (const QQuickItem* child : item->childItems()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickRectangle") == 0 || holdsRectangles(child)) {
            return true;
        }
    }
    return false;
}

// The scene shown in a software-rendered window of the decoration's size.
class CircleStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        registerQmlModule(engine);
        window.resize(720, 720);
        window.show();
    }

    // Broken QML is reported here and gives a null result, which callers must check. The caller
    // owns the root: setParentItem() sets only the visual parent, so the window does not delete
    // it.
    std::unique_ptr<QQuickItem> show(const char* qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/circle_stack_test.qml")));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        if (root) {
            root->setParentItem(window.contentItem());
            tavix::testing::settlePage();
        }
        return root;
    }

    // Declared before the window and so destroyed after it; the roots returned by show() are
    // locals of the tests and go before both.
    QQmlEngine engine;
    QQuickWindow window;
};

TEST_F(CircleStackTest, PaintsTheRoundRectanglesItReplacesWhereverTheBoxLands)
{
    // Other graphics APIs draw the decoration differently, so the comparison would say nothing
    // about the painted version there.
    ASSERT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    std::unique_ptr<QQuickItem> root = show(scene);
    ASSERT_NE(root, nullptr);
    auto* widget = root->findChild<QQuickItem*>(QStringLiteral("widget"));
    ASSERT_NE(widget, nullptr);
    // Shows that the widget really paints itself; otherwise rectangles would be compared with
    // rectangles.
    EXPECT_FALSE(holdsRectangles(widget));

    // The box lands at 6, 6.25, 6.5 and 6.75, so edges fall on whole pixels and between them.
    for (const double offset : {0.0, 0.25, 0.5, 0.75}) {
        root->setProperty("offset", offset);
        root->setProperty("reference", true);
        // The switch has to be rendered before the grab, or the image would still show the other
        // version.
        tavix::testing::settlePage();
        const QImage reference = window.grabWindow();
        root->setProperty("reference", false);
        tavix::testing::settlePage();
        const QImage painted = window.grabWindow();
        ASSERT_EQ(painted.size(), reference.size());
        // Blending straight into the window instead of through a picture rounds differently.
        EXPECT_LE(largestChannelDifference(painted, reference), 1) << "offset " << offset;
    }
}

// Laid out wholly outside the clip of an item around it, as when scrolled out of a list.
constexpr char clippedScene[] = R"(
import QtQuick
import Tavix
Rectangle {
    width: 720
    height: 720
    color: "#1b1e2e"
    Item {
        width: 720
        height: 40
        clip: true
        CircleWidget { y: 60 }
    }
}
)";

TEST_F(CircleStackTest, DrawsNothingWhenItsClipLeavesNothingToDraw)
{
    std::unique_ptr<QQuickItem> root = show(clippedScene);
    ASSERT_NE(root, nullptr);
    // Both images use one format without alpha, so only colour can differ.
    const QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QImage background(image.size(), QImage::Format_RGB32);
    // The same colour as the scene's #1b1e2e.
    background.fill(QColor(0x1b, 0x1e, 0x2e));
    // The clip ends at y = 40 and the widget starts at y = 60, so not even a rounding difference
    // is allowed.
    EXPECT_EQ(largestChannelDifference(image, background), 0);
}

}  // namespace
}  // namespace tavix
