/*
 * Drives a real LinuxRunner inside the test process and, where a second process matters, the built
 * program beside it. A private runtime folder ties both to one lock and socket and keeps them
 * apart from a copy the user has running. Most tests first call startAndReveal(), then act on the
 * window directly or through the window_manager channel and watch the runner's signals.
 * TAVIX_PROGRAM_DIR must name the folder with the built program and its data.
 */
#include "engine/include/veltra/engine.h"
#include "host/linux/linux_runner.h"
#include "shared/testing/support/async_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int waitMs = 20000;  // an upper bound for real processes and frames, not a delay

class LinuxRunnerTest : public ::testing::Test {
protected:
    // The variable is set before a runner is built, because SingleInstance works out its paths in
    // its constructor.
    void SetUp() override
    {
        ASSERT_TRUE(runtimeDir.isValid());
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }

    void TearDown() override
    {
        // The runner goes first, while its runtime folder still exists and the variable still
        // points there.
        runner.reset();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    static QString programDir() { return qEnvironmentVariable("TAVIX_PROGRAM_DIR"); }

    void startAndReveal(std::vector<std::string> arguments = {})
    {
        // The lambda reads the member at each close, so a test can switch the tray off without a
        // new runner.
        runner = std::make_unique<LinuxRunner>(std::move(arguments), programDir(), [this]() { return trayAvailable; });
        // Created before start(), so that a frame drawn early is not missed.
        QSignalSpy revealed(runner.get(), &LinuxRunner::revealed);
        ASSERT_EQ(runner->start(), -1);
        ASSERT_NE(runner->window(), nullptr);
        EXPECT_EQ(runner->window()->opacity(), 0.0) << "seen before the engine's first frame";
        EXPECT_FALSE(runner->isRevealed());
        ASSERT_TRUE(revealed.wait(waitMs));
        EXPECT_TRUE(runner->window()->isVisible());
        EXPECT_EQ(runner->window()->opacity(), 1.0);
    }

    // Needs an existing runner, which becomes the parent and deletes the process object with
    // itself.
    QProcess* program(const QString& path)
    {
        auto* process = new QProcess(runner.get());
        process->setProcessEnvironment(programEnvironment());
        process->setProgram(path);
        return process;
    }

    // The child gets the test's runtime folder, so it competes for the same lock, and the
    // offscreen platform, so it needs no display.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Needs a running engine: instance() is null once the runner has finished.
    veltra::MethodChannel windowManager() const
    {
        return veltra::Engine::instance()->channel(QStringLiteral("window_manager"));
    }

    QTemporaryDir runtimeDir;
    QByteArray savedRuntime;
    bool trayAvailable = true;
    std::unique_ptr<LinuxRunner> runner;
};

}  // namespace

TEST_F(LinuxRunnerTest, OpensTheFixedWindowWithTheRootViewAfterTheFirstFrame)
{
    startAndReveal({"--one", "two words"});
    QWindow* window = runner->window();
    EXPECT_EQ(window->title(), QStringLiteral("TavixVPN"));
    EXPECT_EQ(window->size(), QSize(890, 666));
    EXPECT_EQ(window->minimumSize(), QSize(890, 666));
    EXPECT_EQ(window->maximumSize(), QSize(890, 666));
    EXPECT_FALSE(window->flags() & Qt::WindowMaximizeButtonHint);

    auto* engine = veltra::Engine::instance();
    ASSERT_NE(engine, nullptr);
    // The order counts as well as the names; it is that of RegisterAllPlugins.
    EXPECT_EQ(engine->registrarNames(),
              (QStringList{QStringLiteral("ConnectivityPlugin"), QStringLiteral("FirebaseCorePlugin"),
                           QStringLiteral("SecureStoragePlugin"), QStringLiteral("VeltraSingboxClientPlugin"),
                           QStringLiteral("PermissionsPlugin"), QStringLiteral("ScreenInfoPlugin"),
                           QStringLiteral("CrashReportingPlugin"), QStringLiteral("SystemTrayPlugin"),
                           QStringLiteral("UrlLauncherPlugin"), QStringLiteral("SharePlugin"),
                           QStringLiteral("WindowManagerPlugin")}));
    EXPECT_EQ(engine->entrypointArguments(), (QStringList{QStringLiteral("--one"), QStringLiteral("two words")}));

    auto* view = qobject_cast<QQuickView*>(window);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->rootObject(), nullptr);
    EXPECT_EQ(view->rootObject()->objectName(), QStringLiteral("placeholderRootView"));

    const QImage shot = view->grabWindow();
    ASSERT_FALSE(shot.isNull());
    // A point near the corner must show the dark background, which proves that the frame was drawn
    // and not just that a window exists.
    EXPECT_EQ(shot.pixelColor(4, 4), QColor(0x05, 0x05, 0x0B));
    const QString folder = qEnvironmentVariable("TAVIX_SCREENSHOT_DIR");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("linux_runner.png"))));
}

TEST_F(LinuxRunnerTest, CloseHidesTheWindowToTheTrayUntilTheWindowManagerTakesCloseOver)
{
    startAndReveal();
    QWindow* window = runner->window();
    QSignalSpy finished(runner.get(), &LinuxRunner::finished);
    // No plugin takes this close and the tray is reported as present, so the event filter hides
    // the window and keeps it.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(runner->window(), nullptr);

    window->show();
    QStringList events;
    windowManager().addEventListener(runner.get(), [&events](const QString& event, const QVariant&) { events.append(event); });
    // From here the plugin answers the close message itself, so offer() returns true and the
    // window neither hides nor closes.
    tavix::testing::await(windowManager().invokeMethod(QStringLiteral("setPreventClose"), true));
    window->close();
    // Lets a queued finish() run, if there were one; without this the empty spy below would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(events.contains(QStringLiteral("close")));
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(LinuxRunnerTest, WithoutATrayCloseEndsTheProgramInsteadOfHidingTheWindowForGood)
{
    trayAvailable = false;
    startAndReveal();
    QSignalSpy finished(runner.get(), &LinuxRunner::finished);
    runner->window()->close();
    // finish() is queued, so the signal may come during or after close(). wait() notices only
    // signals that arrive after it begins, hence the count first.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(waitMs));
    EXPECT_EQ(finished.first().first().toInt(), 0);
    // The close may destroy the window or just hide it; the QPointer turns null in the first case.
    EXPECT_TRUE(runner->window() == nullptr || !runner->window()->isVisible());

    // The window manager's close interception still wins over the missing tray.
    finished.clear();
    // Ends the old runner before the next is built; assigning a new one directly would let both
    // exist for a moment. The first spy watches the old runner, so the new one gets its own.
    runner.reset();
    startAndReveal();
    QStringList events;
    windowManager().addEventListener(runner.get(), [&events](const QString& event, const QVariant&) { events.append(event); });
    tavix::testing::await(windowManager().invokeMethod(QStringLiteral("setPreventClose"), true));
    QSignalSpy stillRunning(runner.get(), &LinuxRunner::finished);
    runner->window()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(runner->window()->isVisible());
    EXPECT_TRUE(events.contains(QStringLiteral("close")));
    EXPECT_TRUE(stillRunning.isEmpty());
}

TEST_F(LinuxRunnerTest, ASecondStartShowsTheFirstWindowAndExitsWithZero)
{
    startAndReveal();
    QWindow* window = runner->window();
    // Hidden first, so that the visibility change below can come only from the second start.
    window->hide();
    QSignalSpy shown(window, &QWindow::visibleChanged);

    QProcess* second = program(QDir(programDir()).filePath(QStringLiteral("TavixVPN")));
    second->start();
    // This wait does not run the test's event loop. The second process can still connect, write
    // and exit, and its request stays queued until shown.wait() runs the loop.
    ASSERT_TRUE(second->waitForFinished(waitMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(shown.wait(waitMs));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LinuxRunnerTest, AFirstInstanceThatWasKilledDoesNotKeepTheNextStartOut)
{
    QProcess first;
    first.setProcessEnvironment(programEnvironment());
    first.setProgram(QDir(programDir()).filePath(QStringLiteral("TavixVPN")));
    first.start();
    // It answers later starts once it holds the lock.
    const QString socket = QDir(runtimeDir.path()).filePath(QStringLiteral("TavixVPN.SingleInstance-%1").arg(::getuid()));
    ASSERT_TRUE(QTest::qWaitFor([&socket]() { return QFileInfo::exists(socket); }, waitMs));
    // A kill runs no destructors: the socket file stays behind while the system drops the lock.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(waitMs));

    // start() returns -1 for a later start as well, so the check for a window in here is what
    // proves that the lock was free again.
    startAndReveal();
}

TEST_F(LinuxRunnerTest, DestroyingTheWindowEndsTheEngineWithExitCodeZero)
{
    startAndReveal();
    QSignalSpy finished(runner.get(), &LinuxRunner::finished);
    // The plugin destroys the window, the event filter sees its surface go and queues finish(0),
    // which ends the engine.
    tavix::testing::await(windowManager().invokeMethod(QStringLiteral("destroy")));
    ASSERT_TRUE(finished.wait(waitMs));
    EXPECT_EQ(finished.first().first().toInt(), 0);
    EXPECT_EQ(veltra::Engine::instance(), nullptr);
}

TEST_F(LinuxRunnerTest, WithoutTheApplicationModuleTheProgramExitsWithOneAndOneLine)
{
    // The program looks for data/ beside its own file, so a copy alone in an empty folder finds no
    // application module.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("TavixVPN"));
    ASSERT_TRUE(QFile::copy(QDir(programDir()).filePath(QStringLiteral("TavixVPN")), copy));
    // Never started, so it takes no lock and makes no engine.
    runner = std::make_unique<LinuxRunner>(std::vector<std::string>{}, programDir());  // owns the process object
    QProcess* process = program(copy);
    process->start();
    ASSERT_TRUE(process->waitForFinished(waitMs));
    EXPECT_EQ(process->exitCode(), 1);
    EXPECT_EQ(process->readAllStandardError(), QByteArray("Failed to create view controller.\n"));
}

TEST(CollectCommandLineArgumentsTest, SkipsTheProgramAndTurnsInvalidTextIntoEmpty)
{
    char program[] = "TavixVPN";
    char plain[] = "--flag";
    char blank[] = "two words";
    char invalid[] = "bad\xff\xfe";
    char utf8[] = "Gr\xc3\xbc\xc3\x9f";
    char* argv[] = {program, plain, blank, invalid, utf8, nullptr};
    // The count of 5 includes the program but not the closing null. The bytes ff fe are not valid
    // UTF-8, so the third argument becomes empty yet keeps its place, and the valid one after it
    // is unharmed.
    EXPECT_EQ(CollectCommandLineArguments(5, argv),
              (std::vector<std::string>{"--flag", "two words", "", "Gr\xc3\xbc\xc3\x9f"}));
    EXPECT_TRUE(CollectCommandLineArguments(1, argv).empty());
}
