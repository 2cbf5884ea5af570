/*
 * Runs the real program inside the test process and operates it through its window, its plugin
 * channels and the files its daemon shares with the test. The constructor prepares a temporary
 * profile and the environment, start() then builds the engine and window, and end() takes them
 * down again. Lookups walk the item tree by objectName, and the input methods turn an item into
 * window coordinates before sending mouse events. Plugin calls run into handlers that log them in
 * m_calls and reply from m_answers. Waiting goes through waitUntil(), which keeps events flowing,
 * and most failures are reported to GoogleTest instead of being thrown.
 */
#include "tavix_app/tests/e2e/app_driver.h"

#include "engine/include/veltra/plugin_registrar.h"
#include "shared/testing/support/network_threads.h"
#include "tavix_app/testing/closed_window_textures.h"
#include "tavix_app/testing/foreign_font_texts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace tavix::e2e {

namespace {

constexpr int windowWidth = 890;
constexpr int windowHeight = 666;

// The visual tree in paint order: pages, dialogs and popups all hang below the content item.
void collect(QQuickItem* item, const std::function<bool(const QString&)>& matches, QList<QQuickItem*>& found)
{
    // A match does not end the descent, so nested items with the same name are all listed, the
    // outer one first.
    if (matches(item->objectName())) {
        found << item;
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, matches, found);
    }
}

// An item without a "sliding" property yields an invalid QVariant, which reads as false, so all
// kinds of items can be asked. The search stops at the first item that slides.
bool transitionRuns(QQuickItem* item)
{
    if (item->property("sliding").toBool()) {
        return true;
    }
    // childItems() returns a new list on each call; begin() and end() must come from this one
    // copy.
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), transitionRuns);
}

}  // namespace

// m_service is declared before m_serviceStarted in the class, so it is already constructed when
// this initializer starts it. Swapping the two members would break that. The result is only stored
// here; start() reports a failure.
AppDriver::AppDriver() : m_serviceStarted(m_service.start(QStringLiteral(TAVIX_STANDIN_EXECUTABLE)))
{
    const QDir profile(m_profile.path());
    // The module runs in this process and child processes inherit its environment, so these values
    // have to be in place before the engine is created.
    qputenv("XDG_DATA_HOME", profile.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", profile.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", profile.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("TAVIX_API_BASE", m_service.apiBase().toUtf8());
    qputenv("TAVIX_EXTRA_CA_CERT", m_service.caPath().toUtf8());
    qputenv("VELTRA_DAEMON_RUNTIME_DIR", profile.filePath(QStringLiteral("daemon")).toUtf8());
    // A daemon the program starts ends with this process, also when a flow fails half way.
    qputenv("VELTRA_DAEMON_OWNER_PID", QByteArray::number(QCoreApplication::applicationPid()));
    // The probe host of the internet check resolves without a network.
    qputenv("TAVIX_INTERNET_PROBE_HOST", "localhost");
    // No session bus: the secure store keeps its items in the profile's file. (Unset, the bus
    // library would start one through the X display, whose keychain then never answers.)
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + profile.filePath(QStringLiteral("no-bus")).toUtf8());

    // Plugins as on a desktop without a tray area, online, whose browser opens every link.
    setAnswer(QStringLiteral("system_tray"), QStringLiteral("isAvailable"), false);
    setAnswer(QStringLiteral("connectivity"), QStringLiteral("check"), QStringList{QStringLiteral("wifi")});
    setAnswer(QStringLiteral("url_launcher"), QStringLiteral("canLaunch"), true);
    setAnswer(QStringLiteral("url_launcher"), QStringLiteral("launch"), true);
}

// The engine has to go while the members still exist: its channel handlers capture this, and
// m_calls and m_answers, declared after m_engine, would otherwise be destroyed before it. After an
// earlier close() or end() this does nothing.
AppDriver::~AppDriver()
{
    end();
}

void AppDriver::start()
{
    if (!m_serviceStarted) {
        ADD_FAILURE() << "the stand-in service did not start: " << m_service.error().toStdString();
        return;
    }
    // As the host names the program before it starts the engine.
    QCoreApplication::setApplicationName(QStringLiteral("TavixVPN"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIX_VERSION_TEXT));
    veltra::EngineProject project;
    project.appModulePath = QStringLiteral(TAVIX_APP_MODULE);
    // The assets folder is looked up beside the module file, wherever the build put it.
    project.assetsPath = QFileInfo(project.appModulePath).absolutePath() + QStringLiteral("/veltra_assets");
    m_engine = std::make_unique<veltra::Engine>(project);
    // The handlers are installed before the view is created, so calls the program makes while its
    // view comes up are recorded and answered too.
    for (const char* channel : {"window_manager", "system_tray", "url_launcher", "connectivity"}) {
        recordChannel(QString::fromLatin1(channel));
    }
    if (!m_engine->createView(windowWidth, windowHeight)) {
        ADD_FAILURE() << "the engine made no view";
        return;
    }
    QQuickWindow* view = m_engine->view();
    view->resize(windowWidth, windowHeight);
    view->setOpacity(0.0);
    view->show();
    // Registered before the redraw is requested, so the first frame cannot slip past the callback
    // and leave the window transparent.
    m_engine->addNextFrameCallback([view]() { view->setOpacity(1.0); });
    m_engine->forceRedraw();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view, waitLimitMs));
}

void AppDriver::close()
{
    sendEvent(QStringLiteral("window_manager"), QStringLiteral("close"));
    // "destroy" shows up here through the handler from recordChannel(). Ending the engine before
    // it arrives would cut off whatever the program does between the close event and that call.
    EXPECT_TRUE(waitUntil([this]() { return methods(QStringLiteral("window_manager")).contains(QStringLiteral("destroy")); }));
    end();
}

void AppDriver::end()
{
    if (m_engine) {
        // The order matters: destroying the engine can leave objects queued by deleteLater(), and
        // with no event loop running afterwards they are deleted only by the explicit delivery on
        // the next line. The textures and threads of the session are dealt with after that.
        m_engine.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tavix::testing::freeClosedWindowTextures();
        // A network manager that outlived the session would close its sockets at the process's
        // end, after Qt's statics. (A joined thread may take a moment to leave the list.)
        EXPECT_TRUE(waitUntil([]() { return tavix::testing::networkManagerThreads() == 0; }, 5000))
            << "a network manager's thread outlived the session";
    }
}

QQuickWindow* AppDriver::window() const
{
    return m_engine ? m_engine->view() : nullptr;
}

ServiceLocator* AppDriver::moduleLocator() const
{
    if (!m_engine) {
        return nullptr;
    }
    // The library the engine loaded: resolving on a loaded file takes its handle, loads nothing.
    QLibrary module(QStringLiteral(TAVIX_APP_MODULE));
    // tavix::ServiceLocator::instance(), by its mangled name.
    using Instance = ServiceLocator& (*)();
    // The mangled name gives each part its length: 5 for tavix, 14 for ServiceLocator, 8 for
    // instance. Renaming any of them, or adding a parameter, still compiles but makes resolve()
    // return null here. The return type is not part of the name, so the alias above must be kept
    // in step by hand. The QLibrary going out of scope does not unload the module, so the pointer
    // stays usable.
    const auto instance = reinterpret_cast<Instance>(module.resolve("_ZN5tavix14ServiceLocator8instanceEv"));
    EXPECT_NE(instance, nullptr) << module.errorString().toStdString();
    return instance ? &instance() : nullptr;
}

QQuickItem* AppDriver::rootItem() const
{
    return window() ? window()->contentItem() : nullptr;
}

QObject* AppDriver::router() const
{
    if (!m_engine || m_engine->qmlEngine() == nullptr) {
        return nullptr;
    }
    // Looked up anew on each call, since the router belongs to the running engine. A missing
    // property converts to a null pointer, which callers treat as "no router yet".
    const auto* state = m_engine->qmlEngine()->rootContext()->contextProperty(QStringLiteral("tavixRootState")).value<QObject*>();
    return state ? state->property("router").value<QObject*>() : nullptr;
}

QString AppDriver::location() const
{
    const QObject* current = router();
    return current ? current->property("location").toString() : QString();
}

void AppDriver::go(const QString& location, const QVariant& extra)
{
    QObject* current = router();
    // The method is found by name at run time, so a renamed "go" or changed parameters show up as
    // a false result, not as a compile error. Nothing here waits for the new page;
    // waitForLocation() does that.
    if (current == nullptr || !QMetaObject::invokeMethod(current, "go", Q_ARG(QString, location), Q_ARG(QVariant, extra))) {
        ADD_FAILURE() << "no router to go to " << location.toStdString();
    }
}

bool AppDriver::waitForLocation(const QString& wanted, int timeoutMs)
{
    const bool reached = waitUntil([&]() { return location() == wanted; }, timeoutMs);
    EXPECT_TRUE(reached) << "location " << location().toStdString() << ", expected " << wanted.toStdString();
    return reached;
}

QList<QQuickItem*> AppDriver::findAll(const QString& objectName) const
{
    QList<QQuickItem*> found;
    if (QQuickItem* top = rootItem()) {
        collect(top, [&objectName](const QString& name) { return name == objectName; }, found);
    }
    return found;
}

QList<QQuickItem*> AppDriver::findVisibleStartingWith(const QString& prefix) const
{
    QList<QQuickItem*> found;
    if (QQuickItem* top = rootItem()) {
        collect(top, [&prefix](const QString& name) { return name.startsWith(prefix); }, found);
    }
    // isVisible() is also false for an item whose parent is hidden, so rows on a hidden page drop
    // out. Opacity and position do not count.
    found.removeIf([](const QQuickItem* item) { return !item->isVisible(); });
    return found;
}

QQuickItem* AppDriver::find(const QString& objectName) const
{
    // While two pages are in the tree, both may hold a visible item of this name; the one that
    // comes first in the tree is returned.
    for (QQuickItem* item : findAll(objectName)) {
        if (item->isVisible()) {
            return item;
        }
    }
    return nullptr;
}

QQuickItem* AppDriver::waitFor(const QString& objectName, int timeoutMs)
{
    QQuickItem* item = nullptr;
    // The lambda stores what it finds in item, so the result of the wait itself is not needed:
    // null means the limit passed.
    waitUntil([&]() { return (item = find(objectName)) != nullptr; }, timeoutMs);
    EXPECT_NE(item, nullptr) << "no visible item " << objectName.toStdString() << " at " << location().toStdString();
    if (item == nullptr) {
        // What the window showed instead.
        screenshot(QStringLiteral("missing_") + objectName);
    }
    return item;
}

bool AppDriver::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // qWaitFor() processes events between its checks, which lets timers, replies and rendering on
    // this thread go on. A plain sleep would stall the program under test.
    return QTest::qWaitFor(condition, timeoutMs);
}

bool AppDriver::waitForTransitions(int timeoutMs)
{
    // A missing window counts as settled; otherwise the wait would run to its limit when there is
    // nothing left to animate.
    const bool settled = waitUntil([this]() { return rootItem() == nullptr || !transitionRuns(rootItem()); }, timeoutMs);
    EXPECT_TRUE(settled) << "a page transition still runs at " << location().toStdString();
    return settled;
}

void AppDriver::click(QQuickItem* item)
{
    // Null is passed over silently because waitFor(), the usual source of the item, has already
    // reported it. For an item of 120 by 40 the click lands at (60, 20) in its own coordinates.
    if (item != nullptr) {
        click(item, QPointF(item->width() / 2, item->height() / 2));
    }
}

void AppDriver::click(QQuickItem* item, QPointF at)
{
    if (item == nullptr || window() == nullptr) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    waitForTransitions();
    // Where the item is drawn: a row or column places its children only when the next frame is
    // prepared, so an item that has just appeared may still stand on its neighbour's place.
    waitForFrame();
    // Mapped to the scene only now, after both waits: a position taken earlier could belong to a
    // place the item has since left.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, item->mapToScene(at).toPoint());
}

void AppDriver::click(const QString& objectName)
{
    click(waitFor(objectName));
}

void AppDriver::drag(QQuickItem* item, QPointF distance)
{
    if (item == nullptr || window() == nullptr) {
        ADD_FAILURE() << "nothing to drag";
        return;
    }
    waitForTransitions();
    const QPointF from = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    constexpr int steps = 10;
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    // Each point is computed from the start, not from the previous point, so rounding does not add
    // up. With a distance of (0, -200) the moves go to -20, -40 and so on to -200, 10 ms apart,
    // which gives drag handling a path to follow where one jump would not.
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(window(), (from + distance * step / steps).toPoint(), 10);
    }
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, (from + distance).toPoint(), 10);
}

std::optional<QPointF> AppDriver::linkPosition(QQuickItem* text, const QString& link) const
{
    if (text == nullptr) {
        return std::nullopt;
    }
    // The text item answers which link lies under a point; a grid finer than a line of text finds it.
    for (qreal y = 2; y < text->height(); y += 4) {
        // Probes start at 2 and advance by 4, row by row. An item of 100 by 20 is asked at x = 2
        // to 98 and y = 2 to 18, at most 125 times, and the first hit lies in the link's topmost
        // probed row, near its left end.
        for (qreal x = 2; x < text->width(); x += 4) {
            QString found;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, found), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (found == link) {
                return QPointF(x, y);
            }
        }
    }
    return std::nullopt;
}

bool AppDriver::clickLink(QQuickItem* text, const QString& link)
{
    const std::optional<QPointF> at = linkPosition(text, link);
    // The point is in the item's own coordinates, so it still holds if the item moves while
    // click() waits.
    if (at) {
        click(text, *at);
    }
    return at.has_value();
}

void AppDriver::typeText(const QString& text)
{
    // One key press and release per character, with its text, as a keyboard sends them.
    for (const QChar character : text) {
        const ushort code = character.toUpper().unicode();
        // Qt's key codes for ASCII letters are those of the capitals: "a" is sent as Key_A with
        // the text "a". A character such as "é" is beyond 0x7F and goes as Key_unknown, so only
        // its text tells the receiver what was typed. Capitals carry no Shift modifier either.
        const auto key = code < 0x80 ? Qt::Key(code) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window(), key, QString(character), Qt::NoModifier);
    }
}

void AppDriver::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window(), key, modifiers);
}

void AppDriver::paste(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    pressKey(Qt::Key_V, Qt::ControlModifier);
}

bool AppDriver::hasFocus(const QString& objectName) const
{
    // Climbs from the item that holds the focus to its ancestors, so a field counts as focused
    // when the input nested inside it is.
    for (QQuickItem* item = window() ? window()->activeFocusItem() : nullptr; item != nullptr; item = item->parentItem()) {
        if (item->objectName() == objectName) {
            return true;
        }
    }
    return false;
}

Qt::CursorShape AppDriver::cursorOver(QQuickItem* item)
{
    if (item == nullptr || window() == nullptr) {
        ADD_FAILURE() << "nothing to hover";
        return Qt::ArrowCursor;
    }
    QTest::mouseMove(window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    // The hover has to be delivered before the window's cursor is read, or the shape would be that
    // of the previous position.
    QCoreApplication::processEvents();
    return window()->cursor().shape();
}

QString AppDriver::text(const QString& objectName, const char* property) const
{
    // Neither waits nor reports: a hidden item gives "" just like a missing one, so a flow that
    // expects the item soon should call waitFor() first.
    const QQuickItem* item = find(objectName);
    return item ? item->property(property).toString() : QString();
}

bool AppDriver::waitForFrame()
{
    QQuickWindow* view = window();
    if (view == nullptr) {
        ADD_FAILURE() << "no window";
        return false;
    }
    // A frame drawn after everything the flow did so far. The render thread's signal arrives
    // queued, possibly after the disconnect: the flag outlives this call.
    const auto drawn = std::make_shared<bool>(false);
    const auto connection = QObject::connect(view, &QQuickWindow::frameSwapped, view, [drawn]() { *drawn = true; });
    // An idle scene draws nothing by itself, so a frame is requested. The connection is made first
    // so that this frame is not missed.
    view->update();
    const bool done = waitUntil([drawn]() { return *drawn; });
    QObject::disconnect(connection);
    EXPECT_TRUE(done) << "no frame drawn at " << location().toStdString();
    return done;
}

QImage AppDriver::frame()
{
    return waitForFrame() ? window()->grabWindow() : QImage();
}

void AppDriver::screenshot(const QString& name)
{
    // The screen reached, not a page halfway in.
    waitForTransitions();
    const QImage shot = frame();
    // ASSERT leaves only this method, which is possible because it returns void; the calling flow
    // goes on with the failure recorded.
    ASSERT_FALSE(shot.isNull());
    // Every screen a flow reaches draws its texts in the theme's families only.
    const QStringList foreign = tavix::testing::foreignFontTexts(
        window()->contentItem(), {QStringLiteral("Montserrat"), QStringLiteral("Source Sans Pro")});
    EXPECT_TRUE(foreign.isEmpty()) << name.toStdString() << ": " << foreign.join(QStringLiteral("; ")).toStdString();
    const QString folder = qEnvironmentVariable("TAVIX_SCREENSHOT_DIR");
    // Without a folder only the saving is skipped. The wait, the frame and the font check above
    // run in either case.
    if (folder.isEmpty()) {
        return;
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

QStringList AppDriver::methods(const QString& channel) const
{
    QStringList names;
    for (const PluginCall& call : m_calls.value(channel)) {
        names << call.method;
    }
    return names;
}

void AppDriver::setAnswer(const QString& channel, const QString& method, const QVariant& answer)
{
    // The handler reads this table on each call, so an answer may be set before start() or changed
    // in the middle of a flow; the latest one replaces the one before.
    m_answers[channel][method] = answer;
}

void AppDriver::sendEvent(const QString& channel, const QString& event, const QVariant& arguments)
{
    // Needs a running engine: m_engine is used unchecked, so call start() first.
    m_engine->channel(channel).sendEvent(event, arguments);
}

void AppDriver::returnToForeground()
{
    // The first pair spells out its type because the braces after it are converted to that type.
    // The messages go out in the order listed, ending with the active one.
    for (const auto& [message, wparam] : {std::pair<unsigned, uintptr_t>{VELTRA_WM_SHOWWINDOW, 1},
                                          {VELTRA_WM_ACTIVATE, VELTRA_WA_INACTIVE},
                                          {VELTRA_WM_ACTIVATE, VELTRA_WA_ACTIVE}}) {
        m_engine->handleTopLevelMessage(veltra::WindowMessage{nullptr, message, wparam, 0});
    }
}

void AppDriver::scriptDaemon(const QJsonObject& script)
{
    const QDir runtime(QDir(m_profile.path()).filePath(QStringLiteral("daemon")));
    // A flow may script the daemon before it has ever run, so the folder may not exist yet. It
    // must be the same path the constructor puts in VELTRA_DAEMON_RUNTIME_DIR.
    ASSERT_TRUE(runtime.mkpath(QStringLiteral(".")));
    QFile file(runtime.filePath(QStringLiteral("control.json")));
    // Truncating replaces the whole script: a fault left out of the new object is gone, not merged
    // with the old one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(script).toJson());
}

QStringList AppDriver::daemonCalls() const
{
    QFile file(QDir(m_profile.path()).filePath(QStringLiteral("daemon/calls.log")));
    // No log file is taken as no calls so far, not as a failure.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The newline after the last entry would otherwise add an empty name: "A\nB\n" gives A and B.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void AppDriver::recordChannel(const QString& channel)
{
    // The lambda captures this, so the driver must outlive the engine; end() sees to it. The
    // captures live in the lambda object and not in the coroutine's frame. Nothing here awaits, so
    // they are read during the call itself; an await placed before them would make them depend on
    // the handler still being installed.
    m_engine->channel(channel).setMethodCallHandler([this, channel](veltra::MethodCall call) -> QCoro::Task<QVariant> {
        m_calls[channel] << PluginCall{call.method, call.arguments};
        // value() leaves the table unchanged when nothing is scripted, and the program then
        // receives an invalid QVariant. The call has been recorded by then, answered or not.
        const QVariant answer = m_answers.value(channel).value(call.method);
        co_return answer;
    });
}

}  // namespace tavix::e2e
