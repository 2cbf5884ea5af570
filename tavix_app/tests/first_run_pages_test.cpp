/*
 * Shows the real first-run QML pages in a window and checks what they display and where their
 * buttons lead. A splash harness supplies the store, router, fake network and simulated time; a
 * test drives it to a state, then shows one page that reads it through a root scope. Launching
 * comes before showing, because the scope takes the harness's store as it is at that moment.
 * Clicks and keys then go in through the window, and the results are read from the router's
 * location, the services' call counts and the items' properties.
 */
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/route_scope.h"
#include "tavix_app/testing/page_test_support.h"
#include "tavix_app/testing/splash_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::FakeHostLookup;
using tavix::testing::SplashHarness;

namespace {

// One first-run page in a window of the host's size, with the root values it reads: the splash
// store of a harness (in whatever state the test drives it to), a catalog and the navigation.
class FirstRunPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Form factor and language are fixed first, since the tests compare sizes and exact
        // English texts.
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        registerQmlModule(engine);
        QQmlComponent catalogComponent(&engine);
        // A small QML object with the two text properties the pages read. Being real QML
        // properties, they notify bindings when a test changes them.
        catalogComponent.setData("import QtQuick\nQtObject { property string policyContent; property string agreementContent }",
                                 QUrl(QStringLiteral("qrc:/fake_catalog.qml")));
        catalog.reset(catalogComponent.create());
        ASSERT_NE(catalog, nullptr);
        window.resize(890, 666);
        window.show();
    }

    void TearDown() override
    {
        page.reset();
        settle();
    }

    void settle() { tavix::testing::settlePage(); }

    // The root scope is made after the harness launched, so it holds its store.
    QQuickItem* show(const QString& component, const QVariantMap& parameters = {}, QSizeF size = {890, 666})
    {
        rootScope = std::make_unique<RouteScope>(QStringLiteral("root"));
        // Makes a provider that returns a plain pointer to an object the fixture owns. The harness
        // and the catalog are declared above the scope, so they are destroyed after it.
        auto value = [](const QString& name, QObject* object) {
            return ScopedProvider{name, [object](RouteScope&) { return object; }, {}, false};
        };
        rootScope->provide(value(QStringLiteral("splashStore"), h.store.get()));
        rootScope->provide(value(QStringLiteral("catalogStore"), catalog.get()));
        rootScope->provide(value(QStringLiteral("navigation"), &h.navigation));
        QQmlComponent pageComponent(&engine);
        // The page is created from source text: "SplashPage" becomes a document that imports Tavix
        // and holds just that element.
        pageComponent.setData(("import Tavix\n" + component + " {}").toUtf8(), QUrl(QStringLiteral("qrc:/page_test.qml")));
        EXPECT_TRUE(pageComponent.isReady()) << pageComponent.errorString().toStdString();
        // Passed as initial properties because the page's bindings read root while it is being
        // created; setting it afterwards would be too late.
        page.reset(qobject_cast<QQuickItem*>(pageComponent.createWithInitialProperties(
            {{QStringLiteral("root"), QVariant::fromValue<QObject*>(rootScope.get())},
             {QStringLiteral("parameters"), parameters}})));
        // Null tells the caller that creation failed or gave something other than an item, so
        // tests assert on the result before using any child.
        if (page == nullptr) {
            return nullptr;
        }
        page->setSize(size);
        // This sets only the visual parent. The page still belongs to the unique pointer.
        page->setParentItem(window.contentItem());
        settle();
        return page.get();
    }

    // Searches by object name and gives null for a part that has not been created, which some
    // tests check for.
    QQuickItem* item(const QString& name) const { return page->findChild<QQuickItem*>(name); }

    void click(const QString& name) { tavix::testing::clickItem(window, item(name)); }

    void screenshot(const QString& name) { tavix::testing::saveScreenshot(window, name); }

    // Members are destroyed in reverse order, so the page goes first, before the scope and catalog
    // it reads and the engine that created it.
    SplashHarness h;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> catalog;
    std::unique_ptr<RouteScope> rootScope;
    std::unique_ptr<QQuickItem> page;
};

TEST_F(FirstRunPagesTest, SplashShowsTheMessageAndRetryOnlyWhenOfflineAndNotChecking)
{
    // Offline has to be set before the launch, so that the start-up itself misses the connection.
    h.connectivity->setOnline(false);
    h.launch();
    h.run(1s);
    ASSERT_NE(show(QStringLiteral("SplashPage")), nullptr);
    ASSERT_TRUE(h.store->isNoInternet());
    EXPECT_TRUE(item("error_screen_message")->isVisible());
    EXPECT_EQ(item("error_screen_message")->property("text").toString(), "Check your internet connection and try again later");
    screenshot(QStringLiteral("splash_offline"));

    // A retry that waits for its answer hides both.
    h.connectivity->setOnline(true);
    // The lookup gets no answer, so the check stays open and the page can be seen in between.
    h.lookup->answer = FakeHostLookup::Answer::hold;
    click(QStringLiteral("error_screen_retry"));
    EXPECT_TRUE(h.store->isLoading());
    EXPECT_FALSE(item("error_screen_message")->isVisible());
    EXPECT_FALSE(item("error_screen_retry")->isVisible());
    screenshot(QStringLiteral("splash_checking"));
    // The lookup is still unanswered, but by three simulated seconds the check has given up and
    // the retry button is back.
    h.run(3s);
    EXPECT_TRUE(item("error_screen_retry")->isVisible());
}

TEST_F(FirstRunPagesTest, SplashWhileTheSequenceRunsShowsOnlyTheLogo)
{
    // Nothing completes this gate, so the start-up sequence stays waiting and the splash remains
    // in its running state.
    h.services->vpnGate = Completion<>();
    h.launch();
    ASSERT_NE(show(QStringLiteral("SplashPage")), nullptr);
    // Until a connection is missed the message is not even made.
    EXPECT_EQ(item("error_screen_message"), nullptr);
    screenshot(QStringLiteral("splash"));
}

TEST_F(FirstRunPagesTest, GreetingOpensEachDocumentUnderItsHeadingAndAccepts)
{
    // This is what makes the start-up stop at the greeting.
    h.services->showPrivacy = true;
    h.launch();
    h.run(1s);
    ASSERT_EQ(h.location(), "/greeting");
    ASSERT_NE(show(QStringLiteral("GreetingScreen")), nullptr);
    EXPECT_EQ(item("greetingTitle")->property("text").toString(), "Welcome!");
    const QString sentence = item("greetingSentence")->property("text").toString();
    // The sentence is rich text, so the property holds markup and escaped quotes, not what the
    // user reads.
    EXPECT_TRUE(sentence.startsWith("By clicking <b>&quot;Accept&quot;,</b> you confirm")) << sentence.toStdString();
    screenshot(QStringLiteral("greeting"));

    // The link name and the content key are not the same thing: "privacy" opens the document under
    // "private-policy", while "terms" keeps its name.
    const struct {
        const char* link;
        QString contentKey;
        QString title;
    } links[] = {{"terms", "terms", "Terms of Use"}, {"privacy", "private-policy", "Privacy Policy"}};
    for (const auto& c : links) {
        // Emits the link signal directly, since the position of a link inside the text depends on
        // font and wrapping.
        QMetaObject::invokeMethod(item("greetingSentence"), "linkActivated", Q_ARG(QString, QString::fromLatin1(c.link)));
        ASSERT_EQ(h.location(), "/agreement") << c.link;
        // The location alone doesn't say which document was opened; that is in the extra data of
        // the route.
        const RouteMatchList top = h.router->matches();
        const QVariantMap extra = top.extra.toMap();
        EXPECT_EQ(extra.value("contentKey").toString(), c.contentKey);
        EXPECT_EQ(extra.value("title").toString(), c.title);
        h.navigation.pop();
        EXPECT_EQ(h.location(), "/greeting");
    }

    click(QStringLiteral("greetingAccept"));
    EXPECT_EQ(h.services->saveCalls, 1);
    EXPECT_EQ(h.location(), "/notif_permit");
}

TEST_F(FirstRunPagesTest, ImagesFollowTheAvailableHeight)
{
    h.launch();
    // The numbers fit a logo of a quarter of the height up to 150, and an image of three tenths up
    // to 200. At 400 that gives 100 and 120; at 666 the logo's 166.5 is capped to 150 while the
    // image gets 199.8; at 1200 both are capped.
    const struct {
        qreal height;
        qreal logoHeight;
        qreal notificationSide;
    } cases[] = {{400, 100, 120}, {666, 150, 199.8}, {1200, 150, 200}};
    for (const auto& c : cases) {
        ASSERT_NE(show(QStringLiteral("GreetingScreen"), {}, {890, c.height}), nullptr);
        EXPECT_DOUBLE_EQ(item("greetingLogoElement")->height(), c.logoHeight) << c.height;
        ASSERT_NE(show(QStringLiteral("NotificationsRequestScreen"), {}, {890, c.height}), nullptr);
        // Compared with a tolerance, because 199.8 has no exact binary form and the last digit
        // depends on how it is calculated.
        EXPECT_NEAR(item("notificationsImage")->height(), c.notificationSide, 1e-9) << c.height;
        EXPECT_LE(item("notificationsImage")->width(), 200);
    }
}

TEST_F(FirstRunPagesTest, NotificationPageContinuesToANewStartUp)
{
    h.services->showPrivacy = true;
    h.launch();
    h.run(1s);
    // Accepts through the store, without the greeting page, to get to the permission step.
    h.store->tapAccept();
    ASSERT_NE(show(QStringLiteral("NotificationsRequestScreen")), nullptr);
    EXPECT_EQ(item("notificationsTitle")->property("text").toString(), "Enable notifications");
    screenshot(QStringLiteral("notif_permit"));
    // The Return key must work as the continue button, so no click is used here.
    QTest::keyClick(&window, Qt::Key_Return);
    settle();
    EXPECT_EQ(h.services->permissionCalls, 1);
    EXPECT_EQ(h.location(), "/splash");
    // The sequence starts again from the splash. With the terms accepted it goes on to sign-in
    // instead of back to the greeting.
    h.run(2s);
    EXPECT_EQ(h.location(), "/auth");
}

TEST_F(FirstRunPagesTest, DocumentsShowTheChosenTextAndGoBack)
{
    h.launch();
    // The two texts differ, so the body shows which property the page has read.
    catalog->setProperty("policyContent", "<h3>Policy</h3><p>We keep nothing.</p>");
    catalog->setProperty("agreementContent", "<p>Terms apply.</p>");
    // Only "private-policy" selects the policy. Another key, or none, falls back to the agreement
    // text, and a missing title is shown as empty.
    const struct {
        QVariantMap parameters;
        QString title;
        QString body;
    } cases[] = {
        {{{"title", "Privacy Policy"}, {"contentKey", "private-policy"}}, "Privacy Policy", "We keep nothing."},
        {{{"title", "Terms of Use"}, {"contentKey", "terms"}}, "Terms of Use", "Terms apply."},
        {{{"title", "X"}, {"contentKey", "faq"}}, "X", "Terms apply."},
        {{}, "", "Terms apply."},
    };
    for (const auto& c : cases) {
        ASSERT_NE(show(QStringLiteral("DocumentsScreen"), c.parameters), nullptr);
        EXPECT_EQ(item("documentsTitle")->property("text").toString(), c.title);
        // The body incubates off the loop: the events run until it is there.
        ASSERT_TRUE(QTest::qWaitFor([&]() { return item("documentsBody") != nullptr; }, 5000));
        // Searched for as a part of the text, because the property also holds the markup.
        EXPECT_TRUE(item("documentsBody")->property("text").toString().contains(c.body));
        EXPECT_FALSE(item("documentsShimmer")->isVisible());
    }
    screenshot(QStringLiteral("agreement"));

    // An empty document: an empty body and no bars.
    catalog->setProperty("agreementContent", "");
    // The page of the last case is still shown. It has no content key, so it follows the agreement
    // text and drops its body when that becomes empty.
    settle();
    EXPECT_EQ(item("documentsBody"), nullptr);
    EXPECT_FALSE(item("documentsShimmer")->isVisible());

    // Back pops; with nothing under it, nothing happens.
    h.router->go(QStringLiteral("/greeting"));
    // Puts the document on top of the greeting, so there is a page to go back to.
    h.store->openDocumentsScreen(QStringLiteral("terms"), QStringLiteral("Terms of Use"));
    click(QStringLiteral("documentsBack"));
    EXPECT_EQ(h.location(), "/greeting");
    // Going to a location replaces the stack instead of adding to it, so the document is now the
    // only page and back has nowhere to go.
    h.router->go(QStringLiteral("/agreement"));
    click(QStringLiteral("documentsBack"));
    EXPECT_EQ(h.location(), "/agreement");
}

}  // namespace
