/*
 * Feeds window messages and channel calls to WindowManagerPlugin and checks which events, answers
 * and window operations come out. The fixture gives the plugin a FakeWindow that writes its
 * operations to windowCalls, while EventLog collects the channel's events. The last test leaves
 * the plugin out and runs QtTopLevelWindow on real QWindow objects.
 */
#include "plugin_test_support.h"
#include "plugins/window_manager/window_manager_plugin.h"

#include <QWindow>
#include <gtest/gtest.h>

using veltra::plugins::WindowManagerPlugin;

namespace {

// Logs operations in order to a list owned by the fixture, as the window itself is handed over to
// the plugin. isMinimized() is not logged, so asking for it leaves the list unchanged.
struct FakeWindow : veltra::plugins::TopLevelWindow {
    QStringList* calls;
    bool minimized = false;
    explicit FakeWindow(QStringList* c) : calls(c) {}
    void hide() override { calls->append(QStringLiteral("hide")); }
    void show() override { calls->append(QStringLiteral("show")); }
    void focus() override { calls->append(QStringLiteral("focus")); }
    void restore() override { calls->append(QStringLiteral("restore")); }
    bool isMinimized() const override { return minimized; }
    void destroy() override { calls->append(QStringLiteral("destroy")); }
};

class WindowManagerPluginTest : public ::testing::Test {
protected:
    WindowManagerPluginTest()
        : registrar(engine.registrar(QStringLiteral("window_manager"))),
          plugin(registrar, std::make_unique<FakeWindow>(&windowCalls)),
          channel(engine.channel(QStringLiteral("window_manager"))),
          events(channel)
    {
    }

    // An empty result means that the message was not answered; a value, even 0, is an answer.
    std::optional<intptr_t> message(unsigned int id, uintptr_t wparam = 0)
    {
        return engine.handleTopLevelMessage({nullptr, id, wparam, 0});
    }

    // Declaration order matters: the engine comes first because the registrar and channel come
    // from it, and it outlives the plugin on destruction. windowCalls stands before plugin, since
    // the fake window writes to it.
    veltra::Engine engine{veltra::EngineProject{}};
    veltra::PluginRegistrar* registrar;
    QStringList windowCalls;
    WindowManagerPlugin plugin;
    veltra::MethodChannel channel;
    EventLog events;
};

}  // namespace

TEST_F(WindowManagerPluginTest, CloseIsAnsweredAndReportedOnlyWhilePreventCloseIsOn)
{
    EXPECT_FALSE(message(VELTRA_WM_CLOSE).has_value());
    EXPECT_TRUE(events.take().isEmpty());

    call(channel, QStringLiteral("setPreventClose"), true);
    EXPECT_TRUE(call(channel, QStringLiteral("isPreventClose")).toBool());
    EXPECT_EQ(message(VELTRA_WM_CLOSE), std::optional<intptr_t>(0));
    EXPECT_EQ(events.take(), QStringList{QStringLiteral("close")});

    call(channel, QStringLiteral("setPreventClose"), false);
    EXPECT_FALSE(message(VELTRA_WM_CLOSE).has_value());
}

TEST_F(WindowManagerPluginTest, WindowMessagesBecomeEventsWithoutBeingAnswered)
{
    struct Case {
        unsigned int message;
        uintptr_t wparam;
        QStringList expected;
    };
    // The rows run in order on one plugin, so the size rows depend on those before: restored gives
    // nothing, minimised gives minimize, a second minimised gives nothing, and restored then gives
    // restore.
    const Case cases[] = {
        {VELTRA_WM_ACTIVATE, VELTRA_WA_ACTIVE, {QStringLiteral("focus")}},
        {VELTRA_WM_ACTIVATE, 2 /* WA_CLICKACTIVE */, {QStringLiteral("focus")}},
        {VELTRA_WM_ACTIVATE, VELTRA_WA_INACTIVE, {QStringLiteral("blur")}},
        {VELTRA_WM_SIZE, VELTRA_SIZE_RESTORED, {}},  // not minimised before: no restore
        {VELTRA_WM_SIZE, VELTRA_SIZE_MINIMIZED, {QStringLiteral("minimize")}},
        {VELTRA_WM_SIZE, VELTRA_SIZE_MINIMIZED, {}},
        {VELTRA_WM_SIZE, VELTRA_SIZE_RESTORED, {QStringLiteral("restore")}},
        {VELTRA_WM_SHOWWINDOW, 0, {QStringLiteral("hide")}},
        {VELTRA_WM_SHOWWINDOW, 1, {QStringLiteral("show")}},
        {VELTRA_WM_FONTCHANGE, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(message(c.message, c.wparam).has_value());
        EXPECT_EQ(events.take(), c.expected) << "message " << c.message << " wparam " << c.wparam;
    }
}

TEST_F(WindowManagerPluginTest, WindowOperationsReachTheWindowAndDestroyComesAfterTheAnswer)
{
    // Six calls, but four window operations: the first two are accepted without touching the
    // window.
    for (const char* method : {"ensureInitialized", "setTitleBarStyle", "hide", "show", "focus", "restore"}) {
        EXPECT_FALSE(call(channel, QString::fromLatin1(method)).isValid());
    }
    EXPECT_EQ(windowCalls, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("focus"), QStringLiteral("restore")}));
    EXPECT_FALSE(call(channel, QStringLiteral("isMinimized")).toBool());

    windowCalls.clear();
    call(channel, QStringLiteral("destroy"));
    // The answer has come back but the window is untouched; the destroy runs from the event loop
    // in the next processEvents().
    EXPECT_TRUE(windowCalls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(windowCalls, QStringList{QStringLiteral("destroy")});

    EXPECT_THROW(call(channel, QStringLiteral("maximize")), veltra::MissingPluginException);
}

TEST(QtTopLevelWindowTest, ActsOnTheOutermostWindowOfTheView)
{
    QWindow top;
    // The wrapper is given this child, while the checks look at top.
    QWindow view(&top);
    veltra::plugins::QtTopLevelWindow window(&view);
    window.show();
    EXPECT_TRUE(top.isVisible());
    top.setWindowStates(Qt::WindowMinimized);
    EXPECT_TRUE(window.isMinimized());
    window.restore();
    EXPECT_FALSE(window.isMinimized());
    window.hide();
    EXPECT_FALSE(top.isVisible());
    window.show();
    // Without a platform handle here, the null check after destroy() would prove nothing.
    ASSERT_NE(top.handle(), nullptr);
    window.destroy();
    EXPECT_EQ(top.handle(), nullptr);
}
