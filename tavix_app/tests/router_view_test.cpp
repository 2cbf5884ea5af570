/*
 * Drives a RouterView and an OverlayHost, loaded from inline QML into a window, through the C++
 * Router and NavigationService, and checks the items, focus and pixels that result. The fixture
 * builds a fresh scene for each test; a test changes the route or raises a dialog, then lets
 * settle() run the event loop before it looks. Qt's warnings are collected through a global
 * message handler while the scene lives, and several tests end by demanding that there were none.
 */
#include "tavix_app/app/client_logs/client_screen_log_constants.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/router.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/router_desktop.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/testing/fake_frame_scheduler.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

using namespace tavix;

namespace {

// A Qt message handler is a plain function without user data, so it reaches the running test's
// list through this pointer. It points into the fixture and is therefore null outside SetUp() to
// TearDown().
QStringList* capturedWarnings = nullptr;

// Keeps everything above debug and info. Nothing is passed on to the previous handler, so a
// collected message is seen only where a test prints the list.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && capturedWarnings != nullptr) {
        capturedWarnings->append(message);
    }
}

// Qt's animations on a clock the test moves.
class ManualAnimationClock : public QAnimationDriver {
public:
    // Once installed, this driver is where the thread's animations take their time from, so the
    // object has to exist before the animation under test starts. Its destructor gives them back
    // to the default driver.
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }
    void advanceBy(qint64 ms)
    {
        // The time moves before advance(), because advancing makes the animations read elapsed().
        // In the other order they would run one step behind.
        m_elapsed += ms;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

// The router's view with the overlay host above it, in a window of the design size.
class RouterViewTest : public ::testing::Test {
protected:
    // The handler goes in before the module is registered and the component compiled, so warnings
    // from loading count as well. Form factor and language come earlier still, since the QML reads
    // both while it is being created.
    void SetUp() override
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);  // the dialogs read the theme
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));  // the routed pages read their texts
        capturedWarnings = &warnings;
        previousHandler = qInstallMessageHandler(captureWarnings);
        registerQmlModule(engine);
        QQmlComponent component(&engine);
        // The two aliases carry the root's initial properties straight into RouterView and
        // OverlayHost. The overlay is declared second, and a later sibling is stacked above an
        // earlier one.
        component.setData("import QtQuick\nimport Tavix\n"
                          "Item {\n"
                          "  property alias router: view.router\n"
                          "  property alias navigation: overlay.navigation\n"
                          "  RouterView { id: view; anchors.fill: parent }\n"
                          "  OverlayHost { id: overlay; anchors.fill: parent }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/router_view_test.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        QVariantMap properties{{QStringLiteral("router"), QVariant::fromValue<QObject*>(&router)},
                               {QStringLiteral("navigation"), QVariant::fromValue<QObject*>(&navigation)}};
        // Properties given at creation are in place when the bindings first run; set afterwards,
        // those bindings would first see null and could log warnings. The created object belongs
        // to the caller, hence the unique_ptr.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        ASSERT_NE(root, nullptr);
        window.resize(360, 690);
        root->setSize(QSizeF(360, 690));
        // This sets only the visual parent, which puts the item into the window's scene. Ownership
        // stays with root.
        root->setParentItem(window.contentItem());
        window.show();
        settle();
    }

    // The scene is destroyed while the handler is still installed and the router, navigation and
    // engine are still alive. The handler is put back before the list pointer is cleared. This
    // also runs after a failed assertion in SetUp(), where root may be null.
    void TearDown() override
    {
        root.reset();
        settle();
        qInstallMessageHandler(previousHandler);
        capturedWarnings = nullptr;
    }

    // Deferred deletions are sent by hand because processEvents() alone does not deliver them
    // outside a running event loop. The last pass handles what those deletions posted. No time is
    // waited for, so an unfinished animation stays unfinished.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The live items of that name (retired ones are gone after settle()).
    QList<QQuickItem*> items(const QString& name) const
    {
        // The search follows QObject parentage at any depth and includes hidden items, so finding
        // an item here does not prove that it is visible.
        return root->findChildren<QQuickItem*>(name);
    }

    // Members are destroyed in reverse order: root before the window and engine, and the engine
    // before the router and navigation that its objects were given. Keep that order when adding
    // one.
    QStringList warnings;
    QtMessageHandler previousHandler = nullptr;
    tavix::testing::FakeTimerService timers;
    tavix::testing::FakeFrameScheduler frames;
    NavigationService navigation{timers, &frames};
    Router router{desktopRouteTable({})};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

// All paths are visited in one scene, so each page after the first is also reached from the one
// before it.
TEST_F(RouterViewTest, EveryRoutedPageLoadsAndNamesItsPath)
{
    for (const QString& path : ClientScreenLogConstants::routes()) {
        router.go(path);
        settle();
        // A page with a transition shares the view with the one it replaces until that ends.
        QList<QQuickItem*> pages;
        for (QQuickItem* page : root->findChildren<QQuickItem*>()) {
            if (page->property("routePath").toString() == path) {
                pages << page;
            }
        }
        // None means that the page did not load or does not name its path; the collected warnings
        // are printed because they hold the QML error.
        ASSERT_EQ(pages.size(), 1) << path.toStdString() << "\n" << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(pages[0]->isVisible()) << path.toStdString();
        // A placeholder must also print its path, so one that kept the label of an earlier route
        // would fail here.
        if (pages[0]->objectName() == u"placeholderPage") {
            const auto* label = pages[0]->findChild<QQuickItem*>(QStringLiteral("placeholderPath"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->property("text").toString(), path);
        }
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Looks at the slide at its start, 100 ms in and at 400 ms. The new page enters from the right
// edge, and the old one stays exactly one window width, 360, to its left.
TEST_F(RouterViewTest, AnAnimatedPageSlidesInBesideTheOneItReplacesWhichLeavesAfter)
{
    // Between calls to advanceBy() nothing moves, so the positions checked below do not depend on
    // the speed of the machine.
    ManualAnimationClock clock;
    const auto page = [this](const QString& path) -> QQuickItem* {
        for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
            if (item->property("routePath").toString() == path) {
                return item;
            }
        }
        return nullptr;
    };
    auto* level = root->findChild<QQuickItem*>(QStringLiteral("routerTopLevel"));
    ASSERT_NE(level, nullptr);
    router.go(QStringLiteral("/splash"));
    settle();
    // Runs out any transition of the first page, so that the second one starts from rest at x 0.
    clock.advanceBy(400);
    settle();
    // A QPointer turns null when its object is deleted, which later tells a page that is gone from
    // one that is merely hidden.
    QPointer<QQuickItem> splash = page(QStringLiteral("/splash"));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->x(), 0);

    router.go(QStringLiteral("/greeting"));
    settle();
    QPointer<QQuickItem> greeting = page(QStringLiteral("/greeting"));
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(level->property("sliding").toBool());
    EXPECT_EQ(greeting->x(), 360);
    EXPECT_EQ(greeting->width(), 360);
    clock.advanceBy(100);
    // Out cubic: most of the way after a quarter of the time; the two move as one.
    EXPECT_GT(greeting->x(), 0);
    // At a quarter of the time the remaining part is 0.75 cubed, about 0.42, so x is near 152 and
    // under the limit of 180. A linear slide would still be at 270.
    EXPECT_LT(greeting->x(), 360 * 0.5);
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_DOUBLE_EQ(splash->x(), greeting->x() - 360);

    // Together with the 100 ms above this makes 400 ms, the whole slide; settle() then carries out
    // the old page's deletion.
    clock.advanceBy(300);
    settle();
    EXPECT_FALSE(level->property("sliding").toBool());
    EXPECT_EQ(greeting->x(), 0);
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Compares item addresses and not only names, because a frame that had been rebuilt would look the
// same and yet have lost its state.
TEST_F(RouterViewTest, ShellFrameKeepsItsIdentityWhileItsPagesChange)
{
    // The extra value arrives as a property of the frame. Going to the same path without it,
    // further down, must bring the property back to false and not keep the old value.
    router.go(QStringLiteral("/home"), QVariantMap{{QStringLiteral("isNotBackground"), true}});
    settle();
    const auto frames = items(QStringLiteral("mainFlow"));
    ASSERT_EQ(frames.size(), 1);
    QPointer<QQuickItem> frame = frames[0];
    EXPECT_TRUE(frame->property("isNotBackground").toBool());
    QPointer<QQuickItem> home = items(QStringLiteral("placeholderPage")).value(0);

    router.go(QStringLiteral("/home"));  // same path: the page keeps its item
    settle();
    EXPECT_EQ(items(QStringLiteral("placeholderPage")).value(0), home.data());
    EXPECT_FALSE(frame->property("isNotBackground").toBool());

    // Only the page inside is exchanged: after both moves the frame is still the same object,
    // while the home page's item has been deleted.
    for (const QString& path : {QStringLiteral("/servers"), QStringLiteral("/faq")}) {
        router.go(path);
        settle();
        EXPECT_EQ(items(QStringLiteral("mainFlow")).value(0), frame.data()) << path.toStdString();
    }
    EXPECT_TRUE(home.isNull());

    // This path lies in a different frame, so the main one must be deleted and not kept hidden.
    router.go(QStringLiteral("/auth"));
    settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(items(QStringLiteral("authFlow")).size(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// There is no settle() between the two moves, so what counts is the end state: the not-found page,
// with no frame left over from the first move.
TEST_F(RouterViewTest, UnknownLocationShowsTheNotFoundPage)
{
    router.go(QStringLiteral("/home"));
    router.go(QStringLiteral("/nowhere"));
    settle();
    EXPECT_EQ(items(QStringLiteral("notFoundPage")).size(), 1);
    EXPECT_TRUE(items(QStringLiteral("mainFlow")).isEmpty());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RouterViewTest, OverlayDrawsDialogsAndTheSnackBar)
{
    // The fields are the QML component's name, the properties for it and whether the barrier may
    // dismiss it. An empty name draws the plain dialog.
    DialogRequest request{QString(), {{QStringLiteral("title"), QStringLiteral("Title")}}, true};
    tavix::testing::Started<QVariant> answer(navigation.showAlertDialog(std::move(request)));
    settle();
    const auto dialogs = items(QStringLiteral("plainDialog"));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->property("title").toString(), QStringLiteral("Title"));
    auto* ok = dialogs[0]->findChild<QQuickItem*>(QStringLiteral("plainDialogOk"));
    ASSERT_NE(ok, nullptr);
    // The dialog is closed through the object that its item exposes, and the value given to close
    // comes back as the result of showAlertDialog().
    QMetaObject::invokeMethod(dialogs[0]->property("dialog").value<QObject*>(), "close", Q_ARG(QVariant, true));
    settle();
    ASSERT_TRUE(answer.done());
    EXPECT_EQ(answer.value(), QVariant(true));
    EXPECT_TRUE(items(QStringLiteral("plainDialog")).isEmpty());

    // The error dialog is drawn by its own type.
    int completed = 0;
    // Completions are counted, so a callback that ran twice would fail just as one that never ran.
    tavix::testing::Started<> error(
        navigation.showErrorDialog(QStringLiteral("Error"), QStringLiteral("Try again"), [&]() { ++completed; }));
    settle();
    const auto errorDialogs = items(QStringLiteral("errorAlertDialog"));
    ASSERT_EQ(errorDialogs.size(), 1);
    EXPECT_EQ(errorDialogs[0]->property("message").toString(), QStringLiteral("Try again"));
    navigation.pop();
    settle();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(items(QStringLiteral("errorAlertDialog")).isEmpty());

    navigation.showSnackBar(QStringLiteral("Нет клиентских логов"));
    settle();
    auto* snackBar = root->findChild<QQuickItem*>(QStringLiteral("snackBar"));
    ASSERT_NE(snackBar, nullptr);
    EXPECT_TRUE(snackBar->isVisible());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A dialog's barrier covers a snack bar raised before it; one raised while the dialog is shown
// (by the dialog's own action) lies above the barrier. Read back as the brightest red of the
// snack bar's error frame.
TEST_F(RouterViewTest, DialogBarrierCoversAnEarlierSnackBarButNotOneRaisedOverIt)
{
    // Takes the highest red, 0 to 255, inside the snack bar's rectangle of a window grab, so the
    // test need not know where the frame line runs. QRect's bottom() and right() are the last row
    // and column inside, hence the inclusive loops. Scene coordinates index the image directly,
    // which presumes a device pixel ratio of 1.
    const auto frameRed = [this]() {
        settle();
        auto* snackBar = root->findChild<QQuickItem*>(QStringLiteral("snackBar"));
        const QRect area = snackBar->mapRectToScene(QRectF(0, 0, snackBar->width(), snackBar->height())).toRect();
        const QImage image = window.grabWindow();
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                red = std::max(red, image.pixelColor(x, y).red());
            }
        }
        return red;
    };
    navigation.showSnackBar(QStringLiteral("stale"));
    const int bright = frameRed();
    // The later limits are fractions of this value, so it has to be bright to begin with. At 240,
    // for example, the bar must fall below 160 under the barrier and exceed 216 above it.
    EXPECT_GT(bright, 200);

    tavix::testing::Started<QVariant> answer(
        navigation.showAlertDialog(DialogRequest{QString(), {{QStringLiteral("title"), QStringLiteral("T")}}, true}));
    EXPECT_LT(frameRed(), bright * 2 / 3) << "under the barrier";

    navigation.showSnackBar(QStringLiteral("raised by the dialog"));
    EXPECT_GT(frameRed(), bright * 9 / 10) << "over the barrier";

    navigation.pop();
    settle();
    EXPECT_TRUE(answer.done());
}

// Sends the same keys to a dialog that its barrier cannot dismiss and to one that it can; the two
// rounds part only at Escape.
TEST_F(RouterViewTest, KeyboardStaysInTheTopDialogAndEscapeClosesOnlyWhereTheBarrierWould)
{
    // Something of the page had the focus before the dialog.
    QQuickItem pageItem;
    // With this flag the item is a real stop in the window's tab order, so a Tab that leaked out
    // of the dialog would have somewhere to land.
    pageItem.setActiveFocusOnTab(true);
    pageItem.setParentItem(window.contentItem());
    pageItem.forceActiveFocus();
    ASSERT_TRUE(pageItem.hasActiveFocus());

    for (const bool dismissible : {false, true}) {
        SCOPED_TRACE(dismissible ? "dismissible" : "not dismissible");
        DialogRequest request{QStringLiteral("CustomAlertDialog"), {{QStringLiteral("title"), QStringLiteral("Title")}}, dismissible};
        tavix::testing::Started<QVariant> answer(navigation.showAlertDialog(std::move(request)));
        settle();
        const auto confirm = items(QStringLiteral("alertConfirm"));
        const auto cancel = items(QStringLiteral("alertCancel"));
        ASSERT_EQ(confirm.size(), 1);
        ASSERT_EQ(cancel.size(), 1);
        EXPECT_TRUE(confirm[0]->hasActiveFocus());
        // Tab goes round the dialog's actions, never to the page below.
        QTest::keyClick(&window, Qt::Key_Tab);
        EXPECT_TRUE(cancel[0]->hasActiveFocus());
        // There are two actions, so the second Tab wraps round to confirm, and the Space key below
        // relies on that.
        QTest::keyClick(&window, Qt::Key_Tab);
        settle();
        EXPECT_TRUE(confirm[0]->hasActiveFocus());

        QTest::keyClick(&window, Qt::Key_Escape);
        settle();
        // Escape has to leave this dialog open with its focus unmoved: Space then presses confirm,
        // which answers true.
        if (!dismissible) {
            ASSERT_FALSE(answer.done());
            QTest::keyClick(&window, Qt::Key_Space);  // the focused action
            settle();
            ASSERT_TRUE(answer.done());
            EXPECT_EQ(answer.value(), QVariant(true));
        } else {
            ASSERT_TRUE(answer.done());
            // An invalid QVariant marks a dismissal without a choice, unlike the true that
            // confirming gives.
            EXPECT_FALSE(answer.value().isValid());
        }
        EXPECT_TRUE(items(QStringLiteral("dialogFrame")).isEmpty());
        // The focus has to return to the page in both rounds; the second one also starts from that
        // state.
        EXPECT_TRUE(pageItem.hasActiveFocus());
    }
}

// Under Xvfb with TAVIX_SCREENSHOT_DIR set: the home page inside its frames, with a dialog and a
// snack bar over it, kept as a PNG for review.
TEST_F(RouterViewTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("TAVIX_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "TAVIX_SCREENSHOT_DIR not set";
    }
    router.go(QStringLiteral("/home"));
    settle();
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grabWindow().save(dir + QStringLiteral("/router_home_page.png")));
    DialogRequest request{
        QString(), {{QStringLiteral("title"), QStringLiteral("Router")}, {QStringLiteral("message"), QStringLiteral("/home")}}, true};
    tavix::testing::Started<QVariant> dialog(navigation.showAlertDialog(std::move(request)));
    // Raised while the dialog is open, so the picture shows the bar above the barrier.
    navigation.showSnackBar(QStringLiteral("Скопировано записей: 3"), 3, true, SnackBarType::success);
    settle();
    const QImage image = window.grabWindow();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir + QStringLiteral("/router_home.png")));
    // Closes the first dialog so that it does not lie beneath the ones grabbed below.
    navigation.pop();

    // The dialogs that stores ask for by name.
    const QList<std::pair<QString, QVariantMap>> dialogs{
        {QStringLiteral("NoInternetDialog"),
         {{QStringLiteral("title"), QStringLiteral("Disconnect VPN?")},
          {QStringLiteral("message"), QStringLiteral("Server unavailable. Disconnect VPN to check the internet connection.")}}},
        {QStringLiteral("ClearLogsDialog"), {}},
    };
    // Each dialog is popped and settled before its Started leaves scope and before the next one
    // opens. The component's name goes into the file name, as in dialog_ClearLogsDialog.png.
    for (const auto& [component, properties] : dialogs) {
        tavix::testing::Started<QVariant> shown(navigation.showAlertDialog(DialogRequest{component, properties, true}));
        settle();
        EXPECT_TRUE(window.grabWindow().save(dir + QStringLiteral("/dialog_") + component + QStringLiteral(".png")));
        navigation.pop();
        settle();
    }
}

}  // namespace
