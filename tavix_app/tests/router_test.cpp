/*
 * Drives a real Router, over the desktop route table and over a small one made by hand, and checks
 * what a view reads from it: the location, the levels from the outermost shell to the page, the
 * match list and the shell scopes. In the fixture, a fake billing hook and a splash counter record
 * when stores and the splash page are built. A scope that has ended is deleted only when deferred
 * deletes are delivered, so tests that expect it to be gone call releaseRetiredScopes first.
 */
#include "tavix_app/router.h"

#include "tavix_app/app/client_logs/client_screen_log_constants.h"
#include "tavix_app/main_shell_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_billing_hook.h"

#include "shared/utils/number_utils.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::FakeBillingHook;

namespace {

// Scopes end with a deferred delete, after the view has let go of their pages.
void releaseRetiredScopes()
{
    // The null receiver covers every object, and the type filter leaves other queued events alone.
    // Tests run without an event loop, so without this call a QPointer to an ended scope would
    // stay non-null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QVariantMap pageLevel(const Router& router)
{
    // Shells come before the page in the list. The last entry exists even for an unknown location,
    // where the error page is the single level.
    return router.levels().constLast().toMap();
}

QVariantMap parameters(const Router& router)
{
    return pageLevel(router).value(QStringLiteral("parameters")).toMap();
}

class DesktopRouterTest : public ::testing::Test {
protected:
    // The table keeps a lambda bound to this fixture and a plain pointer to billing, so both must
    // outlive the router.
    DesktopRouteHooks hooks()
    {
        return DesktopRouteHooks{[this]() { ++splashBuilds; }, &billing};
    }

    FakeBillingHook billing;
    int splashBuilds = 0;
    // Must stay the last member: its constructor already goes to the splash page and raises
    // splashBuilds. Declared earlier, it would use members not yet constructed, and the counter
    // would then be reset to 0.
    Router router{desktopRouteTable(hooks())};
};

TEST_F(DesktopRouterTest, ExtrasFallBackToTheirDefaults)
{
    struct Case {
        QString location;
        QVariant extra;
        QString key;
        QVariant expected;
    };
    const QVariantMap agreement{{QStringLiteral("title"), QStringLiteral("Terms")},
                                {QStringLiteral("contentKey"), QStringLiteral("privacy")}};
    // Extras are accepted by type and not converted. The string "true" leaves isPasswordReset
    // false although QVariant could turn it into true, and the number 5 as a title gives an empty
    // string rather than "5".
    const Case cases[] = {
        {QStringLiteral("/mail_confirmation"), {}, QStringLiteral("isPasswordReset"), false},
        {QStringLiteral("/mail_confirmation"), true, QStringLiteral("isPasswordReset"), true},
        {QStringLiteral("/mail_confirmation"), QStringLiteral("true"), QStringLiteral("isPasswordReset"), false},
        {QStringLiteral("/agreement"), {}, QStringLiteral("title"), QString()},
        {QStringLiteral("/agreement"), {}, QStringLiteral("contentKey"), QStringLiteral("terms")},
        {QStringLiteral("/agreement"), 42, QStringLiteral("contentKey"), QStringLiteral("terms")},
        {QStringLiteral("/agreement"), agreement, QStringLiteral("title"), QStringLiteral("Terms")},
        {QStringLiteral("/agreement"), agreement, QStringLiteral("contentKey"), QStringLiteral("privacy")},
        {QStringLiteral("/agreement"), QVariantMap{{QStringLiteral("title"), 5}}, QStringLiteral("title"), QString()},
        {QStringLiteral("/selecte_option_create_ticket"), QVariantMap{{QStringLiteral("typeOption"), QStringLiteral("priority")}},
         QStringLiteral("typeOption"), QStringLiteral("priority")},
        {QStringLiteral("/selecte_option_create_ticket"), QStringLiteral("priority"), QStringLiteral("typeOption"), QVariant()},
        {QStringLiteral("/force_update"), QStringLiteral("not the data"), QStringLiteral("versionCheckData"), QVariant()},
        {QStringLiteral("/settings"), {}, QStringLiteral("personal"), false},
        {QStringLiteral("/personal_settings"), {}, QStringLiteral("personal"), true},
    };
    for (const Case& c : cases) {
        // Neighbouring rows often share a location, so this also shows that parameters are
        // computed anew when only the extra changes.
        router.go(c.location, c.extra);
        EXPECT_EQ(router.location(), c.location);
        // A missing key yields an invalid QVariant, which is what the rows expecting QVariant()
        // compare with.
        EXPECT_EQ(parameters(router).value(c.key), c.expected)
            << c.location.toStdString() << " " << c.key.toStdString();
    }
}

TEST_F(DesktopRouterTest, MainShellReadsTheEmailOnceAndTheBackgroundFlagAtEveryLocation)
{
    router.go(QStringLiteral("/home"));
    auto* main = qobject_cast<MainShellScope*>(router.scope(MainShellScope::shellKey));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->isNotBackground());
    EXPECT_EQ(main->emailAfterRegistration(), QString());

    // Leaving for /auth ends the main shell, so the next /home builds a new scope that reads the
    // email. Going straight to /home again would keep the old scope and its empty email.
    router.go(QStringLiteral("/auth"));
    router.go(QStringLiteral("/home"), QVariantMap{{QStringLiteral("isNotBackground"), true},
                                                   {QStringLiteral("emailAfterRegistration"), QStringLiteral("a@b.c")}});
    // The scope has to be fetched again, as the earlier pointer belongs to the shell that has
    // ended.
    main = qobject_cast<MainShellScope*>(router.scope(MainShellScope::shellKey));
    EXPECT_TRUE(main->isNotBackground());
    EXPECT_EQ(main->emailAfterRegistration(), QStringLiteral("a@b.c"));

    // The shell stays, so its scope is the same object and the new email is ignored. The
    // background flag is read again, and its absence from the extra turns it back to false.
    router.go(QStringLiteral("/servers"), QVariantMap{{QStringLiteral("emailAfterRegistration"), QStringLiteral("x@y.z")}});
    EXPECT_EQ(router.scope(MainShellScope::shellKey), main);
    EXPECT_FALSE(main->isNotBackground());
    EXPECT_EQ(main->emailAfterRegistration(), QStringLiteral("a@b.c"));
    // An extra that is not a map counts as one without the flag.
    router.go(QStringLiteral("/faq"), QStringLiteral("not a map"));
    EXPECT_FALSE(main->isNotBackground());
}

// The inner shell provides nothing of its own: its frame and its pages read the main shell's stores.
TEST_F(DesktopRouterTest, PagesOfTheInnerShellSeeTheMainShellsScope)
{
    for (const char* path : {"/home", "/servers", "/settings", "/app_logs"}) {
        router.go(QString::fromLatin1(path));
        QObject* main = router.scope(MainShellScope::shellKey);
        ASSERT_NE(main, nullptr);
        for (const QVariant& level : router.levels()) {
            // The inner shell does have a scope under its own key, yet each level, frames
            // included, must hand its view the main one.
            EXPECT_EQ(level.toMap().value(QStringLiteral("scope")).value<QObject*>(), main)
                << path << " " << level.toMap().value(QStringLiteral("component")).toString().toStdString();
        }
    }
}

TEST_F(DesktopRouterTest, StartsAtTheSplashThroughTheRedirectAndBuildsItOncePerVisit)
{
    EXPECT_EQ(router.location(), QStringLiteral("/splash"));
    EXPECT_EQ(splashBuilds, 1);
    router.go(QStringLiteral("/splash"));  // same page: kept, not built again
    EXPECT_EQ(splashBuilds, 1);
    router.go(QStringLiteral("/auth"));
    // The root path redirects to the splash. The page had been left for /auth, so this is a second
    // visit and it is built again.
    router.go(QStringLiteral("/"));
    EXPECT_EQ(router.location(), QStringLiteral("/splash"));
    EXPECT_EQ(splashBuilds, 2);
}

TEST_F(DesktopRouterTest, UnknownLocationIsAnErrorMatchOutsideEveryShell)
{
    router.go(QStringLiteral("/home"));
    // A QPointer turns null when its object is deleted, which makes the end of a scope testable
    // without touching freed memory.
    QPointer<RouteScope> main = router.scope(MainShellScope::shellKey);
    router.go(QStringLiteral("/nowhere"));
    releaseRetiredScopes();
    EXPECT_TRUE(router.matches().isError);
    // The match list is empty although one level is shown: the error page is a level without a
    // matched route.
    EXPECT_TRUE(router.matches().isEmpty());
    EXPECT_EQ(pageLevel(router).value(QStringLiteral("component")).toString(), QStringLiteral("NotFoundPage"));
    EXPECT_EQ(pageLevel(router).value(QStringLiteral("url")).toUrl(), QUrl(QStringLiteral("qrc:/Tavix/pages/NotFoundPage.qml")));
    // With no route pattern to report, the path is the location that was asked for.
    EXPECT_EQ(pageLevel(router).value(QStringLiteral("path")).toString(), QStringLiteral("/nowhere"));
    EXPECT_EQ(router.levels().size(), 1);
    EXPECT_TRUE(main.isNull());
}

TEST_F(DesktopRouterTest, ShellScopesLiveFromTheirFirstPageToTheirLast)
{
    router.go(QStringLiteral("/auth"));
    QPointer<RouteScope> auth = router.scope(QStringLiteral("auth"));
    ASSERT_FALSE(auth.isNull());
    // Both pages belong to the shell with the key "auth", so moving between them must keep the
    // very same scope.
    router.go(QStringLiteral("/registration"));
    EXPECT_EQ(router.scope(QStringLiteral("auth")), auth.data());

    // /auth -> /home: the authentication scope ends, the main scopes begin.
    router.go(QStringLiteral("/home"));
    releaseRetiredScopes();
    EXPECT_TRUE(auth.isNull());
    QPointer<RouteScope> main = router.scope(MainShellScope::shellKey);
    QPointer<RouteScope> inner = router.scope(QStringLiteral("mainInner"));
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(inner.isNull());
    EXPECT_EQ(billing.storesCreated, 1);
    EXPECT_NE(main->value(QStringLiteral("billingStore")), nullptr);

    // Within the shell nothing is rebuilt; a page outside the inner shell ends only the inner scope.
    router.go(QStringLiteral("/servers"));
    router.go(QStringLiteral("/faq"));
    releaseRetiredScopes();
    EXPECT_EQ(router.scope(MainShellScope::shellKey), main.data());
    EXPECT_TRUE(inner.isNull());
    EXPECT_EQ(billing.storesCreated, 1);

    // /home -> /auth: the main shell's stores are disposed.
    router.go(QStringLiteral("/auth"));
    releaseRetiredScopes();
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(billing.storesDisposed, 1);

    // A round trip through a top-level page builds the main shell anew.
    router.go(QStringLiteral("/home"));
    main = router.scope(MainShellScope::shellKey);
    router.go(QStringLiteral("/developer_settings"));
    router.go(QStringLiteral("/home"));
    releaseRetiredScopes();
    // The deferred deletes were delivered only after the return to /home, so the old scope still
    // existed at that moment. The router must build a new one regardless, not take up the one that
    // has ended.
    EXPECT_TRUE(main.isNull());
    EXPECT_NE(router.scope(MainShellScope::shellKey), nullptr);
    // Each of the three entries from outside created a store: the first /home, the one after /auth
    // and the one after /developer_settings. Two were disposed on leaving, and the third is still
    // in use.
    EXPECT_EQ(billing.storesCreated, 3);
    EXPECT_EQ(billing.storesDisposed, 2);
}

TEST_F(DesktopRouterTest, ScopeUnderAPushedPageStaysUntilItsLastPageLeaves)
{
    router.go(QStringLiteral("/home"));
    QPointer<RouteScope> main = router.scope(MainShellScope::shellKey);
    // Unlike go in the test above, push keeps the page beneath, and with it the scope that page
    // needs.
    router.push(QStringLiteral("/developer_settings"));
    releaseRetiredScopes();
    EXPECT_FALSE(main.isNull());  // "/home" is still on the stack
    router.pop();
    EXPECT_EQ(router.scope(MainShellScope::shellKey), main.data());
}

TEST_F(DesktopRouterTest, ThenRunsOnceWhenItsPageLeavesByPopOrGo)
{
    router.go(QStringLiteral("/home"));
    EXPECT_FALSE(router.canPop());
    router.pop();  // at the root: nothing
    EXPECT_EQ(router.location(), QStringLiteral("/home"));

    int popped = 0;
    router.push(QStringLiteral("/faq"), {}, [&]() { ++popped; });
    EXPECT_TRUE(router.canPop());
    EXPECT_EQ(router.location(), QStringLiteral("/faq"));
    router.pop();
    // Only the root page is left by now, so this pop does nothing and the callback must not run
    // again.
    router.pop();
    EXPECT_EQ(popped, 1);
    EXPECT_EQ(router.location(), QStringLiteral("/home"));

    int replaced = 0;
    QString seenAt;
    router.push(QStringLiteral("/faq"), {}, [&]() {
        ++replaced;
        seenAt = router.location();
    });
    // Covers /faq with another page, so that go has to remove it from below the top of the stack.
    router.push(QStringLiteral("/contact"));
    router.go(QStringLiteral("/servers"));
    // A further navigation, to show that the callback is spent. It also separates the two possible
    // values of seenAt: the callback ran during the first go, when the location had already become
    // /servers.
    router.go(QStringLiteral("/home"));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(seenAt, QStringLiteral("/servers"));
}

TEST_F(DesktopRouterTest, EveryChangeIsSignalledAndAPageKeepsItsKeyWhileItsPathStays)
{
    router.go(QStringLiteral("/home"));
    // Created after the first navigation, so the count starts at 0 and covers only what follows.
    QSignalSpy changes(&router, &Router::routeChanged);
    const QString key = pageLevel(router).value(QStringLiteral("key")).toString();
    router.go(QStringLiteral("/home"), QVariantMap{{QStringLiteral("isNotBackground"), true}});
    EXPECT_EQ(changes.count(), 1);
    // The key identifies the page to the view. Keeping it while only the extra changes lets the
    // view keep the page instead of building another.
    EXPECT_EQ(pageLevel(router).value(QStringLiteral("key")).toString(), key);
    const QVariantList levels = router.levels();
    // The levels are the main shell's frame, the inner shell's frame and the page itself.
    ASSERT_EQ(levels.size(), 3);
    EXPECT_EQ(levels[0].toMap().value(QStringLiteral("component")).toString(), QStringLiteral("MainFlow"));
    EXPECT_EQ(levels[0].toMap().value(QStringLiteral("url")).toUrl(), QUrl(QStringLiteral("qrc:/Tavix/app/main/MainFlow.qml")));
    EXPECT_TRUE(levels[2].toMap().value(QStringLiteral("immediate")).toBool());
    router.go(QStringLiteral("/greeting"));
    EXPECT_FALSE(pageLevel(router).value(QStringLiteral("immediate")).toBool());
}

TEST(DesktopRouteTable, EveryTrackedPathIsARouteWithOrWithoutTheBillingHook)
{
    FakeBillingHook billing;
    // The casts give both list entries one type; a bare nullptr beside a FakeBillingHook pointer
    // would not let the list's type be deduced.
    for (BillingHook* hook : {static_cast<BillingHook*>(nullptr), static_cast<BillingHook*>(&billing)}) {
        Router router(desktopRouteTable(DesktopRouteHooks{{}, hook}));
        for (const QString& path : ClientScreenLogConstants::routes()) {
            router.go(path);
            EXPECT_FALSE(router.matches().isError) << path.toStdString();
            // Compares with the pattern of the matched route, so a tracked path that ends up on a
            // different route fails here even when it is no error.
            EXPECT_EQ(router.matches().lastPath(), path);
        }
        // Pins the length of the list, so adding or removing a tracked path requires changing this
        // number as well.
        EXPECT_EQ(ClientScreenLogConstants::routes().size(), 37);
    }
}

TEST(RouterMatching, PathAndQueryParametersOnASmallTable)
{
    RouteTable table;
    table.routes.emplace_back(PageRoute{QStringLiteral("/ticket/:id"), QStringLiteral("PlaceholderPage"), {}, {}, {}});
    table.routes.emplace_back(ShellRoute{
        QStringLiteral("s"), QStringLiteral("PlainShellFrame"), {},
        {PageRoute{QStringLiteral("/a/:x/b"), QStringLiteral("PlaceholderPage"), {}, {}, {}}}});
    // The router goes here on construction, so the location has to match a route of this table.
    table.initialLocation = QStringLiteral("/ticket/1");
    Router router(std::move(table));

    // The query is split off before the path is matched, and %20 is decoded in the captured value,
    // giving "42 x". lastPath still reports the pattern, not the actual path.
    router.go(QStringLiteral("/ticket/42%20x?tab=chat&n=1"));
    RouteMatchList matches = router.matches();
    EXPECT_EQ(matches.pathParameters, (QVariantMap{{QStringLiteral("id"), QStringLiteral("42 x")}}));
    EXPECT_EQ(matches.queryParameters,
              (QVariantMap{{QStringLiteral("tab"), QStringLiteral("chat")}, {QStringLiteral("n"), QStringLiteral("1")}}));
    EXPECT_EQ(matches.lastPath(), QStringLiteral("/ticket/:id"));

    router.go(QStringLiteral("/a/7/b"));
    matches = router.matches();
    // The shell and its page each take one entry, the shell first and identified by its scope key.
    ASSERT_EQ(matches.matches.size(), 2);
    EXPECT_TRUE(matches.matches[0].isShell);
    EXPECT_EQ(matches.matches[0].key, QStringLiteral("s"));
    EXPECT_EQ(matches.pathParameters.value(QStringLiteral("x")), QStringLiteral("7"));

    // A pattern must match segment for segment: the first path has one too few, the second one too
    // many, and the third differs in the fixed last segment.
    for (const QString& unknown : {QStringLiteral("/ticket"), QStringLiteral("/ticket/1/2"), QStringLiteral("/a/7/c")}) {
        router.go(unknown);
        EXPECT_TRUE(router.matches().isError) << unknown.toStdString();
    }
}

TEST(BillingHookBalance, MenusShowThePriceAndCodeOnlyWhenAvailable)
{
    FakeBillingHook hook;
    QSignalSpy changes(&hook, &BillingHook::balanceChanged);
    // No balance has been set yet, so the text is empty instead of showing a price of zero.
    EXPECT_EQ(hook.balanceText(), QString());
    hook.setBalance(true, 1234.5, QStringLiteral("USD"));
    EXPECT_EQ(hook.balanceText(), NumberUtils::formatPrice(1234.5) + QStringLiteral(" USD"));
    EXPECT_EQ(changes.count(), 1);
}

}  // namespace

// The page is pushed over /home just as /faq is elsewhere, but here canPop is false and pop leaves
// the location alone, although a page lies beneath.
TEST_F(DesktopRouterTest, TheForceUpdatePageCannotBeLeftByGoingBack)
{
    router.go(QStringLiteral("/home"));
    router.push(QStringLiteral("/force_update"));
    EXPECT_FALSE(router.canPop());
    router.pop();
    EXPECT_EQ(router.location(), QStringLiteral("/force_update"));
    EXPECT_EQ(pageLevel(router).value(QStringLiteral("component")), QStringLiteral("ForceUpdatePage"));
}
