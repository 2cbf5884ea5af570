#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/qml_page_host.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace tavix::testing {
namespace {

class InkWellItemTest : public ::testing::Test {
protected:
    void SetUp() override { AppPlatformConfig::initForTesting(AppFormFactor::desktop); }
    void TearDown() override { host.clear(); }

    int counter(const char* name) const { return host.root()->property(name).toInt(); }

    QmlPageHost host;
};

// A tap area in a flickable list, over an item that counts the presses reaching it: the kit's
// (through its tap handler) and one without handlers, as a card row makes for its right icon
// (taking the taps itself). The pointer moves are simulated with their own timestamps, so a long
// hold takes no time.
TEST_F(InkWellItemTest, ActsOnlyOnAShortPressReleasedOverIt)
{
    const QByteArray pageTemplate = R"(
Item {
    property int acted: 0
    property int beneath: 0
    property alias enabledTap: ink.isEnabled
    Flickable {
        anchors.fill: parent
        contentHeight: 1000
        Item {
            width: 100
            height: 50
            MouseArea { anchors.fill: parent; onPressed: beneath++ }
            %1 { id: ink; objectName: "ink"; anchors.fill: parent; hasOnTap: true; onTapped: acted++ }
        }
    }
}
)";
    const QPoint inside(50, 25);
    const int holdMs = QGuiApplication::styleHints()->mousePressAndHoldInterval();
    struct Case {
        const char* name;
        bool enabled;
        std::function<void(QWindow*)> release;  // after a press inside
        int acted;
        int beneath;
    };
    const Case cases[] = {
        {"short press", true, [&](QWindow* w) { QTest::mouseRelease(w, Qt::LeftButton, {}, inside, 50); }, 1, 0},
        {"released beside it", true, [&](QWindow* w) {
             QTest::mouseMove(w, QPoint(150, 25));
             QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(150, 25));
         }, 0, 0},
        {"held past press and hold", true, [&](QWindow* w) { QTest::mouseRelease(w, Qt::LeftButton, {}, inside, holdMs + 100); }, 0, 0},
        {"dragged by the list", true, [&](QWindow* w) {
             for (int y = 35; y <= 125; y += 10) {
                 QTest::mouseMove(w, QPoint(50, y), 16);
             }
             QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(50, 125), 16);
         }, 0, 0},
        {"disabled: the press goes through", false, [&](QWindow* w) { QTest::mouseRelease(w, Qt::LeftButton, {}, inside, 50); }, 0, 1},
    };
    for (const char* type : {"CustomInkWell", "InkWellItem"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(c.name);
            host.show(QByteArray(pageTemplate).replace("%1", type), {{QStringLiteral("enabledTap"), c.enabled}}, {200, 300});
            QQuickItem* ink = host.item(QStringLiteral("ink"));
            ASSERT_NE(ink, nullptr);
            QTest::mousePress(&host.window(), Qt::LeftButton, {}, inside);
            EXPECT_EQ(ink->property("pressed").toBool(), c.enabled);
            c.release(&host.window());
            host.settle();
            EXPECT_FALSE(ink->property("pressed").toBool());
            EXPECT_EQ(counter("acted"), c.acted);
            EXPECT_EQ(counter("beneath"), c.beneath);
        }
    }
}

}  // namespace
}  // namespace tavix::testing
