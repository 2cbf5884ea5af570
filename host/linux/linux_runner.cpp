/*
 * Start-up runs in a strict order: engine, instance lock, view controller, plugins, window, first
 * frame. A later start leaves after the lock and only notifies the first one. While running,
 * window signals and the close event are translated into window messages and offered to the
 * plugins through the view controller. Shutdown starts from the destruction of the window and ends
 * in finish(), which destroys the controller and emits finished(). m_controller and m_window can
 * both be null before start-up is done and after shutdown, so the methods check them.
 */
#include "host/linux/linux_runner.h"

#include "host/common/plugin_registrant.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QStringDecoder>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

// Sizes at 96 dpi. start() scales them for the view: at 120 dpi the factor is 1.25 and 890 x 666
// becomes 1112 x 832, fractions cut off.
constexpr int logicalWidth = 890;
constexpr int logicalHeight = 666;
constexpr int logicalOrigin = 10;

}  // namespace

std::vector<std::string> CollectCommandLineArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // A new decoder for each argument, because it keeps its error flag; one bad argument would
        // otherwise blank the ones after it.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(QByteArrayView(argv[i]));
        arguments.push_back(decoder.hasError() ? std::string() : text.toStdString());
    }
    return arguments;
}

LinuxRunner::LinuxRunner(std::vector<std::string> arguments, QString programFolder, TrayCheck trayAvailable)
    : m_arguments(std::move(arguments)),
      m_programFolder(std::move(programFolder)),
      m_trayAvailable(trayAvailable ? std::move(trayAvailable) : TrayCheck(&QSystemTrayIcon::isSystemTrayAvailable))
{
}

// finish() leaves m_controller null, so a runner that has already finished destroys nothing a
// second time.
LinuxRunner::~LinuxRunner()
{
    if (m_controller) {
        VeltraViewControllerDestroy(m_controller);
    }
}

VeltraEngineRef LinuxRunner::engine() const
{
    return m_controller ? VeltraViewControllerGetEngine(m_controller) : nullptr;
}

int LinuxRunner::start()
{
    const std::string prefix = m_programFolder.isEmpty() ? std::string("data") : (m_programFolder + QStringLiteral("/data")).toStdString();
    const std::string assets = prefix + "/veltra_assets";
    const std::string icuData = prefix + "/icudtl.dat";
    const std::string appModule = prefix + "/app.so";
    // The pointers refer to the strings in m_arguments, which must not change before
    // VeltraEngineCreate returns.
    std::vector<const char*> argv;
    for (const auto& argument : m_arguments) {
        argv.push_back(argument.c_str());
    }
    VeltraEngineProperties properties{};
    properties.assets_path = assets.c_str();
    properties.icu_data_path = icuData.c_str();
    properties.aot_library_path = appModule.c_str();
    properties.entrypoint_argc = static_cast<int>(argv.size());
    properties.entrypoint_argv = argv.data();
    VeltraEngineRef engine = VeltraEngineCreate(&properties);  // also makes the application object
    if (!engine) {
        return 1;
    }
    QCoreApplication::setApplicationName(QStringLiteral("TavixVPN"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIX_VERSION_TEXT));

    // Checked before a view or plugin exists, so a later start never opens a window. The -1 below
    // sends main into the event loop, which the socket needs to deliver its message.
    if (!m_instance.claim()) {
        VeltraEngineDestroy(engine);
        connect(&m_instance, &SingleInstance::notified, this, [this]() { emit finished(0); });
        m_instance.notifyFirst();
        return -1;
    }
    connect(&m_instance, &SingleInstance::showRequested, this, &LinuxRunner::bringToFront);

    const double scale = VeltraGetDpiForMonitor(nullptr) / 96.0;
    m_controller = VeltraViewControllerCreate(static_cast<int>(logicalWidth * scale),
                                              static_cast<int>(logicalHeight * scale), engine);
    // A missing application module shows up here, not at engine creation; the runner test expects
    // exactly this line and exit code 1.
    if (!m_controller) {
        std::fputs("Failed to create view controller.\n", stderr);
        return 1;
    }
    RegisterAllPlugins(VeltraViewControllerGetEngine(m_controller));

    m_window = static_cast<QWindow*>(VeltraViewGetNativeWindow(VeltraViewControllerGetView(m_controller)));
    m_window->setTitle(QStringLiteral("TavixVPN"));
    m_window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
    m_window->setMinimumSize(QSize(logicalWidth, logicalHeight));
    m_window->setMaximumSize(QSize(logicalWidth, logicalHeight));
    m_window->setPosition(logicalOrigin, logicalOrigin);
    // Lets eventFilter() see the close before the window acts on it.
    m_window->installEventFilter(this);
    connect(m_window, &QWindow::activeChanged, this,
            [this]() { offer(VELTRA_WM_ACTIVATE, m_window->isActive() ? VELTRA_WA_ACTIVE : VELTRA_WA_INACTIVE); });
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) { offer(VELTRA_WM_SHOWWINDOW, visible ? 1 : 0); });
    connect(m_window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        offer(VELTRA_WM_SIZE, state == Qt::WindowMinimized ? VELTRA_SIZE_MINIMIZED : VELTRA_SIZE_RESTORED);
    });

    // Shown transparent, so that it is exposed and draws at once; it appears with its first frame.
    // (Without a compositor the dark window shows a moment early; that is all.)
    m_window->setOpacity(0.0);
    m_window->show();
    // Set before the redraw is forced, so that the first frame cannot pass unnoticed and leave the
    // window transparent. The lambda captures nothing because the callback is a plain function
    // pointer; this travels as its argument.
    VeltraEngineSetNextFrameCallback(
        VeltraViewControllerGetEngine(m_controller), [](void* self) { static_cast<LinuxRunner*>(self)->onFirstFrame(); },
        this);
    VeltraViewControllerForceRedraw(m_controller);
    return -1;
}

// True when a plugin has handled the message. Only the close uses the answer; the other messages
// just inform.
bool LinuxRunner::offer(unsigned int message, uintptr_t wparam)
{
    return m_controller &&
           VeltraViewControllerHandleTopLevelWindowProc(m_controller, m_window.data(), message, wparam, 0, nullptr);
}

void LinuxRunner::onFirstFrame()
{
    if (!m_window) {
        return;
    }
    m_window->setOpacity(1.0);
    m_window->showNormal();
    // Set before the signal, so that a slot of revealed() already sees isRevealed() as true.
    m_revealed = true;
    emit revealed();
}

void LinuxRunner::bringToFront()
{
    // Before the first frame the start-up shows the window itself.
    if (!m_window || !m_revealed) {
        return;
    }
    if (m_window->windowStates() & Qt::WindowMinimized) {
        m_window->showNormal();
    } else {
        m_window->show();
    }
    m_window->raise();
    m_window->requestActivate();
}

bool LinuxRunner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window) {
        return false;
    }
    if (event->type() == QEvent::Close) {
        // A plugin may take the close over. Otherwise the window hides to the tray; without a
        // tray a hidden window could not be reached again, so the close goes through and ends the program.
        if (offer(VELTRA_WM_CLOSE, 0)) {
            event->ignore();
            return true;
        }
        // Asked at each close, not once at start, since a tray can come or go while the program
        // runs.
        if (m_trayAvailable()) {
            event->ignore();
            m_window->hide();
            return true;
        }
        return false;
    }
    // The controller cannot be destroyed from inside the window's own destruction, so finish() is
    // queued for the next turn of the loop. m_finishing keeps a second surface event from queuing
    // it again.
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed &&
        !m_finishing) {
        // The window is being destroyed (the application module's quit): end the engine, then the loop.
        m_finishing = true;
        QMetaObject::invokeMethod(this, [this]() { finish(0); }, Qt::QueuedConnection);
    }
    return false;
}

void LinuxRunner::finish(int exitCode)
{
    if (m_controller) {
        // The member is cleared before the destroy call, so window signals sent during it reach
        // offer() with no controller and stop there.
        VeltraViewControllerDestroy(std::exchange(m_controller, nullptr));
    }
    emit finished(exitCode);
}
