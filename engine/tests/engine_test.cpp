/*
 * Drives the engine through its C embedding interface and checks the results there and on the C++
 * Engine behind it. The fixture builds an engine and a view controller around an application
 * module, and a test then registers plugins, sends window messages or asks for frames. Calls,
 * events and frame callbacks arrive on later turns of the event loop, so tests wait for them
 * through a Completion that a handler or callback completes. Lifecycle and delegate results are
 * checked straight after the call.
 */
#include "engine/include/veltra/embedder.h"
#include "engine/include/veltra/engine.h"
#include "engine/include/veltra/plugin_registrar.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

using tavix::testing::await;

namespace {

// Wraps a completion in a task that await() can run. The parameter is a copy that shares its state
// with the caller's object, so completing the original ends this wait.
QCoro::Task<> settled(tavix::Completion<> done)
{
    co_await done;
}

class EngineTest : public ::testing::Test {
protected:
    // Without a module path the one in ENGINE_FIXTURE_APP is used. Returns null when the module
    // cannot be loaded, so callers assert on the result before using it.
    VeltraViewControllerRef createController(const char* module, std::vector<const char*> arguments = {})
    {
        const QByteArray path = module ? QByteArray(module) : qgetenv("ENGINE_FIXTURE_APP");
        VeltraEngineProperties properties{};
        properties.assets_path = "data/veltra_assets";
        properties.icu_data_path = "data/icudtl.dat";
        // The properties hold bare pointers into path and arguments; both live until this function
        // returns, which covers the two create calls.
        properties.aot_library_path = path.constData();
        properties.entrypoint_argc = static_cast<int>(arguments.size());
        properties.entrypoint_argv = arguments.data();
        VeltraEngineRef engine = VeltraEngineCreate(&properties);
        EXPECT_NE(engine, nullptr);
        return VeltraViewControllerCreate(890, 666, engine);
    }

    void TearDown() override
    {
        // Stays null in a test that stores no controller, and when creation failed.
        if (controller) {
            VeltraViewControllerDestroy(controller);
        }
    }

    VeltraViewControllerRef controller = nullptr;
};

}  // namespace

TEST_F(EngineTest, RunsTheModuleEntryAfterThePluginsRegisteredAndCarriesCallsAndEvents)
{
    controller = createController(nullptr, {"one", "two words"});
    ASSERT_NE(controller, nullptr);
    auto* engine = reinterpret_cast<veltra::Engine*>(VeltraViewControllerGetEngine(controller));
    // Already set here, before the loop has turned: createView sets the instance itself and only
    // queues the module's entry.
    ASSERT_EQ(veltra::Engine::instance(), engine);

    auto* registrar = veltra::PluginRegistrar::fromRef(VeltraEngineGetPluginRegistrar(VeltraViewControllerGetEngine(controller), "echo_plugin"));
    QList<veltra::MethodCall> calls;
    tavix::Completion<> replied;
    tavix::Completion<> gotEvent;
    // Installed before the first await, so the handler is in place when the queued entry runs and
    // the module makes its first call.
    registrar->channel(QStringLiteral("echo")).setMethodCallHandler(
        [&](veltra::MethodCall call) -> QCoro::Task<QVariant> {
            calls.append(call);
            if (call.method == QStringLiteral("gotReply")) {
                replied.complete();
            } else if (call.method == QStringLiteral("gotEvent")) {
                gotEvent.complete();
            }
            co_return QVariant(QStringLiteral("pong ") + call.arguments.toString());
        });

    await(settled(replied));
    // The fixture module awaits each call before making the next, so exactly "arguments", "ping"
    // and "gotReply" have come, in that order. The assertion also guards the indexing below.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].method, QStringLiteral("arguments"));
    EXPECT_EQ(calls[0].arguments.toStringList(), (QStringList{QStringLiteral("one"), QStringLiteral("two words")}));
    EXPECT_EQ(calls[1].method, QStringLiteral("ping"));
    // The module pings with "from module", the handler puts "pong " in front, and the module sends
    // that reply back as the argument of "gotReply".
    EXPECT_EQ(calls[2].arguments.toString(), QStringLiteral("pong from module"));

    // The module added its listener before its first call, so after "gotReply" the event is sure
    // to find it. The listener answers with a "gotEvent" call carrying the event name and its
    // value.
    registrar->channel(QStringLiteral("echo")).sendEvent(QStringLiteral("tick"), 5);
    await(settled(gotEvent));
    EXPECT_EQ(calls.last().arguments.toList(), (QVariantList{QStringLiteral("tick"), 5}));

    auto* view = qobject_cast<QQuickView*>(engine->view());
    ASSERT_NE(view, nullptr);
    // The entry calls runApp before it talks to the plugin, so the root view has been loaded by
    // now.
    ASSERT_NE(view->rootObject(), nullptr);
    EXPECT_EQ(view->rootObject()->objectName(), QStringLiteral("fixtureRoot"));
}

TEST_F(EngineTest, TheNextFrameCallbackRunsOnceWhileTheViewIsStillHidden)
{
    // The view is never shown before the first frame, so that frame has to come from the
    // off-screen branch of Engine::redraw, which grabs the window and then runs the callbacks
    // itself.
    controller = createController(nullptr);
    ASSERT_NE(controller, nullptr);
    VeltraEngineRef engine = VeltraViewControllerGetEngine(controller);
    auto* view = reinterpret_cast<QWindow*>(VeltraViewGetNativeWindow(VeltraViewControllerGetView(controller)));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());

    struct Seen {
        int frames = 0;
        tavix::Completion<> done;
    } seen;
    // The callback takes no captures and reaches its state through the data pointer, so seen must
    // stay alive until it has run. It is registered before the redraw is requested so that this
    // frame finds it.
    VeltraEngineSetNextFrameCallback(
        engine,
        [](void* data) {
            auto* s = static_cast<Seen*>(data);
            ++s->frames;
            s->done.complete();
        },
        &seen);
    VeltraViewControllerForceRedraw(controller);
    await(settled(seen.done));
    EXPECT_EQ(seen.frames, 1);
    EXPECT_FALSE(view->isVisible());

    // Shown, the view draws on screen; the next frame reaches awaiting code once.
    view->show();
    await(reinterpret_cast<veltra::Engine*>(engine)->nextFrame());
    // Still 1 after a second frame: runPendingFrameCallbacks empties the list before running it,
    // so a callback serves one frame unless registered again.
    EXPECT_EQ(seen.frames, 1);
}

TEST_F(EngineTest, AModuleThatCannotBeLoadedGivesNoViewController)
{
    // The result is not stored in controller, so TearDown has nothing to destroy.
    EXPECT_EQ(createController("/nonexistent/app.so"), nullptr);
    // createView sets the instance only after the module has loaded and its entry was found, so a
    // failed start leaves it null.
    EXPECT_EQ(veltra::Engine::instance(), nullptr);
    EXPECT_EQ(VeltraEngineCreate(nullptr), nullptr);
}

TEST_F(EngineTest, WindowMessagesGoToDelegatesInRegistrationOrderAndTheFirstAnswerWins)
{
    controller = createController(nullptr);
    ASSERT_NE(controller, nullptr);
    VeltraEngineRef engineRef = VeltraViewControllerGetEngine(controller);
    QStringList offeredTo;
    for (const char* name : {"first", "second", "third"}) {
        // Each request appends a registrar to the engine's list, and that order decides who is
        // offered a message first.
        auto* registrar = veltra::PluginRegistrar::fromRef(VeltraEngineGetPluginRegistrar(engineRef, name));
        const QString pluginName = registrar->pluginName();
        registrar->addWindowDelegate([&offeredTo, pluginName](const veltra::WindowMessage& m) -> std::optional<intptr_t> {
            offeredTo.append(pluginName);
            // For a close message "first" declines, "second" answers 2 and "third" would answer 3.
            // A result of 2 with two names in offeredTo shows that the search stopped at the
            // second.
            if (m.message == VELTRA_WM_CLOSE && pluginName != QStringLiteral("first")) {
                return pluginName == QStringLiteral("second") ? 2 : 3;
            }
            return std::nullopt;
        });
    }
    auto* engine = reinterpret_cast<veltra::Engine*>(engineRef);
    EXPECT_EQ(engine->registrarNames(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));

    // Starts at a value no delegate returns, so the 2 below must have been written by the call.
    intptr_t result = -1;
    EXPECT_TRUE(VeltraViewControllerHandleTopLevelWindowProc(controller, nullptr, VELTRA_WM_CLOSE, 0, 0, &result));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(offeredTo, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    offeredTo.clear();
    EXPECT_FALSE(VeltraViewControllerHandleTopLevelWindowProc(controller, nullptr, VELTRA_WM_FONTCHANGE, 0, 0, &result));
    // Nobody answers this message, so it passes through all three delegates and the call reports
    // it as unhandled.
    EXPECT_EQ(offeredTo.size(), 3);
}

TEST_F(EngineTest, TheLifecycleFollowsTheTopLevelWindow)
{
    controller = createController(nullptr);
    ASSERT_NE(controller, nullptr);
    auto* engine = reinterpret_cast<veltra::Engine*>(VeltraViewControllerGetEngine(controller));
    using State = veltra::AppLifecycleState;
    struct Step {
        unsigned int message;
        uintptr_t wparam;
        State expected;
    };
    // The steps build on each other, as the engine remembers visible, active and minimized between
    // messages. Showing alone gives inactive, and activation makes it resumed. Minimizing hides
    // the app but leaves active set, so restoring returns to resumed without a second activation.
    const Step steps[] = {
        {VELTRA_WM_SHOWWINDOW, 1, State::inactive},
        {VELTRA_WM_ACTIVATE, VELTRA_WA_ACTIVE, State::resumed},
        {VELTRA_WM_SIZE, VELTRA_SIZE_MINIMIZED, State::hidden},
        {VELTRA_WM_SIZE, VELTRA_SIZE_RESTORED, State::resumed},
        {VELTRA_WM_ACTIVATE, VELTRA_WA_INACTIVE, State::inactive},
        {VELTRA_WM_SHOWWINDOW, 0, State::hidden},
    };
    for (const auto& step : steps) {
        // No plugin is registered here: the engine tracks the lifecycle before it offers a message
        // to any delegate.
        VeltraViewControllerHandleTopLevelWindowProc(controller, nullptr, step.message, step.wparam, 0, nullptr);
        EXPECT_EQ(engine->lifecycleState(), step.expected) << "message " << step.message << " wparam " << step.wparam;
    }
}
