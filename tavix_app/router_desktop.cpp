/*
 * Builds the desktop route table and the one Router that runs on it. Small builders fill in
 * routes, reader functions turn an untyped extra into the parameters a page gets, and scope
 * factories wrap service locator objects as providers. desktopRouteTable() puts these together,
 * with auth and main as shells that have their own scopes. Factories and hooks are stored rather
 * than called, so they consult the locator when the router needs them; the billing hook is the
 * exception and is looked up before the table is built.
 */
#include "tavix_app/router_desktop.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/auth/auth_support_link.h"
#include "tavix_app/app/billing/billing_routes.h"
#include "tavix_app/app/catalog/catalog_store.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/auth_store.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/splash_page/splash_store.h"
#include "tavix_app/l10n/app_localizations.h"

#include <tavix/build_settings.h>
#include "tavix_app/main_shell_scope.h"
#include "tavix_app/router.h"

#include <QMetaType>

namespace tavix {

namespace {

const QString placeholderPage = QStringLiteral("PlaceholderPage");

// The component stays the placeholder until showing() or an assignment replaces it; onBuild is
// left empty and canPop true.
PageRoute page(const QString& path, std::function<QVariantMap(const RouteState&)> readExtra = {},
               RouteTransition transition = RouteTransition::none)
{
    return PageRoute{path, placeholderPage, transition, std::move(readExtra), {}};
}

PageRoute animated(const QString& path)
{
    return page(path, {}, RouteTransition::platformDefault);
}

// Changes its own copy, so the path, reader and transition of the given route carry over.
PageRoute showing(PageRoute route, const QString& component)
{
    route.component = component;
    return route;
}

PageRoute view(const QString& path, const QString& component,
               std::function<QVariantMap(const RouteState&)> readExtra = {})
{
    return showing(page(path, std::move(readExtra)), component);
}

// A value of the service locator that lives on after the scope.
template <typename T>
ScopedProvider fromLocator(const QString& name)
{
    // The locator is asked when provide() runs this, not when the provider is made. An
    // unregistered type gives null, so the name is absent from the scope. The scope gets a raw
    // pointer with owned = false: it neither reparents nor deletes the object, and the locator
    // must keep the instance for as long as the scope is used.
    return ScopedProvider{name,
                          [](RouteScope&) -> QObject* {
                              auto& locator = serviceLocator();
                              return locator.isRegistered<T>() ? locator.get<T>().get() : nullptr;
                          },
                          {},
                          false};
}

}  // namespace

// The router calls this once and keeps the result, so a store registered after that call stays
// missing from the pages' root values.
std::unique_ptr<RouteScope> createDesktopRootScope()
{
    auto scope = std::make_unique<RouteScope>(QStringLiteral("root"));
    scope->provide(fromLocator<SplashStore>(QStringLiteral("splashStore")));
    scope->provide(fromLocator<CatalogStore>(QStringLiteral("catalogStore")));
    scope->provide(fromLocator<AppConfigStore>(QStringLiteral("appConfigStore")));
    scope->provide(fromLocator<EndpointStore>(QStringLiteral("endpointStore")));
    scope->provide(fromLocator<LocaleStore>(QStringLiteral("localeStore")));
    scope->provide(ScopedProvider{QStringLiteral("navigation"), [](RouteScope&) -> QObject* { return &navigationService(); },
                                  {}, false});
    scope->provide(fromLocator<BillingHook>(QStringLiteral("billingHook")));
    return scope;
}

namespace {

// The auth shell's values: one AuthStore for all its pages, the LocaleStore, and the support
// footer's actions.
std::unique_ptr<RouteScope> createAuthScope(const RouteState&)
{
    auto scope = std::make_unique<RouteScope>(QStringLiteral("auth"));
    auto& locator = serviceLocator();
    // provide() runs create at once, so this check still holds when the services are dereferenced
    // there. If one is missing, the auth pages open without an authStore. With owned left at true,
    // the scope deletes the store when the last auth location leaves the stack.
    if (locator.isRegistered<AuthService>() && locator.isRegistered<MainService>() && locator.isRegistered<TimerService>()) {
        scope->provide(ScopedProvider{QStringLiteral("authStore"), [](RouteScope&) -> QObject* {
                                          auto& l = serviceLocator();
                                          return new AuthStore(*l.get<AuthService>(), *l.get<MainService>(),
                                                               navigationService(), *l.get<TimerService>(),
                                                               AppLocalizations::of());
                                      },
                                      {}});
    }
    scope->provide(fromLocator<LocaleStore>(QStringLiteral("localeStore")));
    if (locator.isRegistered<MainService>()) {
        scope->provide(ScopedProvider{QStringLiteral("supportLink"), [](RouteScope&) -> QObject* {
                                          // The callback captures this shared pointer by value, so
                                          // the MainService lives at least as long as the link
                                          // that calls it.
                                          std::shared_ptr<MainService> main = serviceLocator().get<MainService>();
                                          return new AuthSupportLink(
                                              navigationService(),
                                              [main](QUrl link) { return main->openExternalUrl(link.toString()); },
                                              QStringLiteral(TAVIX_SETTING_WEBSITE_URL));
                                      },
                                      {}});
    }
    return scope;
}

// "/settings" and "/personal_settings" show the same component; this flag is what tells them
// apart.
QVariantMap settingsExtra(bool personal)
{
    return {{QStringLiteral("personal"), personal}};
}

// The update check's data when the extra is one, else none.
QVariantMap forceUpdateExtra(const RouteState& state)
{
    // The type is found by name, which works only once it is registered with Qt. The isValid()
    // check matters: before that the lookup gives an invalid type, and an empty extra has an
    // invalid type too, so the comparison alone would take "no extra" for data.
    const QMetaType type = QMetaType::fromName("tavix::VersionCheckData");
    const bool isData = type.isValid() && state.extra.metaType() == type;
    return {{QStringLiteral("versionCheckData"), isData ? state.extra : QVariant()}};
}

QVariantMap mailConfirmationExtra(const RouteState& state)
{
    // The extra is the bool itself, not a map; no extra, or another type such as the number 1,
    // gives false.
    return {{QStringLiteral("isPasswordReset"), extras::flag(state.extra)}};
}

QVariantMap agreementExtra(const RouteState& state)
{
    // An extra of {title: "X"} gives title "X" and contentKey "terms"; no extra at all gives an
    // empty title and "terms".
    const QVariantMap map = extras::asMap(state.extra);
    return {{QStringLiteral("title"), extras::text(map, QStringLiteral("title"))},
            {QStringLiteral("contentKey"), extras::text(map, QStringLiteral("contentKey"), QStringLiteral("terms"))}};
}

QVariantMap selectOptionExtra(const RouteState& state)
{
    return {{QStringLiteral("typeOption"), extras::asMap(state.extra).value(QStringLiteral("typeOption"))}};
}

// createScope stays empty. commit() then makes a plain RouteScope under the key, but levels()
// hands the pages the outer shell's scope if there is one; auth sets its own factory afterwards.
ShellRoute shell(const QString& key, const QString& frame, std::vector<RouteNode> routes)
{
    return ShellRoute{key, frame, {}, std::move(routes)};
}

}  // namespace

RouteTable desktopRouteTable(const DesktopRouteHooks& hooks)
{
    // May be null. The main shell's factory captures this raw pointer and uses it whenever the
    // shell is entered anew, so the hook must outlive the table.
    BillingHook* billing = hooks.billing;

    ShellRoute auth = shell(QStringLiteral("auth"), QStringLiteral("AuthFlow"),
                            {showing(page(QStringLiteral("/auth")), QStringLiteral("AuthPage")),
                             showing(page(QStringLiteral("/registration")), QStringLiteral("RegistrationPage")),
                             showing(page(QStringLiteral("/forgot_password")), QStringLiteral("ForgotPasswordPage")),
                             showing(page(QStringLiteral("/mail_confirmation"), mailConfirmationExtra),
                                     QStringLiteral("MailConfirmationPage"))});
    auth.createScope = createAuthScope;

    PageRoute splash = showing(animated(QStringLiteral("/splash")), QStringLiteral("SplashPage"));
    splash.onBuild = hooks.splashLoadData;

    std::vector<RouteNode> mainRoutes;
    // These four pages sit two shells deep: "/home" is drawn as MainFlow, then PlainShellFrame,
    // then HomeScreen, and reads the main shell's scope. The routes added after it lie directly in
    // MainFlow, so moving between them and these pages keeps the main scope alive.
    mainRoutes.emplace_back(shell(QStringLiteral("mainInner"), QStringLiteral("PlainShellFrame"),
                                  {view(QStringLiteral("/home"), QStringLiteral("HomeScreen")), view(QStringLiteral("/servers"), QStringLiteral("ListServersScreen")),
                                   view(QStringLiteral("/settings"), QStringLiteral("SettingsScreen"),
                                        [](const RouteState&) { return settingsExtra(false); }),
                                   view(QStringLiteral("/personal_settings"), QStringLiteral("SettingsScreen"),
                                        [](const RouteState&) { return settingsExtra(true); })}));
    mainRoutes.emplace_back(view(QStringLiteral("/app_logs"), QStringLiteral("AppLogsView")));
    mainRoutes.emplace_back(view(QStringLiteral("/v2ray_logs"), QStringLiteral("V2RayLogsView")));
    // The braced list needs one element type; std::pair deduces const char* for each literal
    // whatever its length.
    for (const auto& [path, component] : {std::pair{"/settings_route", "SettingsView"},
                                          std::pair{"/language_change", "LanguageChangeView"},
                                          std::pair{"/faq", "FAQBodyView"},
                                          std::pair{"/contact", "ContactsScreen"},
                                          std::pair{"/about_us", "AboutUsView"},
                                          std::pair{"/account", "AccountView"},
                                          std::pair{"/recovery_password", "RecoveryPasswordView"}}) {
        mainRoutes.emplace_back(view(QString::fromLatin1(path), QString::fromLatin1(component)));
    }
    // Paths are compared letter by letter, so callers must navigate with exactly this spelling.
    mainRoutes.emplace_back(view(QStringLiteral("/refferals"), QStringLiteral("ReferralView")));
    mainRoutes.emplace_back(view(QStringLiteral("/connection_history"), QStringLiteral("ConnectionHistoryView")));
    mainRoutes.emplace_back(
        view(QStringLiteral("/connection_history_period"), QStringLiteral("ConnectionHistoryPeriodView")));
    mainRoutes.emplace_back(view(QStringLiteral("/device_sessions"), QStringLiteral("DeviceSessionsView")));
    mainRoutes.emplace_back(view(QStringLiteral("/support"), QStringLiteral("TicketsView")));
    mainRoutes.emplace_back(view(QStringLiteral("/create_ticket"), QStringLiteral("CreateTicketView")));
    mainRoutes.emplace_back(
        view(QStringLiteral("/selecte_option_create_ticket"), QStringLiteral("SelectOptionScreen"), selectOptionExtra));
    mainRoutes.emplace_back(view(QStringLiteral("/ticket_chat"), QStringLiteral("ChatScreen")));
    // Without a hook (the router's own tests) the billing places still exist.
    for (RouteNode& node : billing ? billing->mainTabRoutes() : billingMainTabRoutes()) {
        mainRoutes.push_back(std::move(node));
    }
    // The scope gets the state of the location that first needs it; later locations reach it
    // through onLocationShown(). mainRoutes is moved from here, so routes must be added before
    // this point.
    ShellRoute main{MainShellScope::shellKey, QStringLiteral("MainFlow"),
                    [billing](const RouteState& state) { return std::make_unique<MainShellScope>(state, billing); },
                    std::move(mainRoutes)};

    RouteTable table;
    // Order decides between patterns that match the same path: the first one wins, so the billing
    // routes added last can't take over a path listed earlier.
    table.routes.emplace_back(std::move(auth));
    table.routes.emplace_back(std::move(splash));
    PageRoute forceUpdate = page(QStringLiteral("/force_update"), forceUpdateExtra);
    forceUpdate.component = QStringLiteral("ForceUpdatePage");
    forceUpdate.canPop = false;  // stays until the application restarts
    table.routes.emplace_back(std::move(forceUpdate));
    table.routes.emplace_back(showing(animated(QStringLiteral("/greeting")), QStringLiteral("GreetingScreen")));
    table.routes.emplace_back(showing(page(QStringLiteral("/agreement"), agreementExtra), QStringLiteral("DocumentsScreen")));
    table.routes.emplace_back(
        showing(animated(QStringLiteral("/notif_permit")), QStringLiteral("NotificationsRequestScreen")));
    table.routes.emplace_back(view(QStringLiteral("/developer_settings"), QStringLiteral("DeveloperView")));
    table.routes.emplace_back(std::move(main));
    for (RouteNode& node : billing ? billing->extraRoutes() : extraBillingRoutes()) {
        table.routes.push_back(std::move(node));
    }
    // The initial "/" matches this redirect, so the router starts on "/splash" and runs that
    // page's onBuild within its constructor.
    table.redirects.push_back({QStringLiteral("/"), QStringLiteral("/splash")});
    table.initialLocation = QStringLiteral("/");
    table.createRootScope = hooks.createRootScope;
    return table;
}

Router& routerDesktop()
{
    // Built once and kept for the process (never destroyed after the application object).
    static Router* router = [] {
        DesktopRouteHooks hooks;
        auto& locator = serviceLocator();
        // Read once: a hook registered later doesn't change the table, which then keeps the
        // default billing routes. The raw pointer relies on the locator holding the hook for the
        // rest of the process.
        if (locator.isRegistered<BillingHook>()) {
            hooks.billing = locator.get<BillingHook>().get();
        }
        // Looked up when "/splash" is built: the store may be registered after the router.
        hooks.splashLoadData = []() {
            if (serviceLocator().isRegistered<SplashStore>()) {
                spawn(serviceLocator().get<SplashStore>()->loadData(), SplashStore::logName);
            }
        };
        // Passed as a function, so stores registered before a page first reads the root scope are
        // still picked up.
        hooks.createRootScope = createDesktopRootScope;
        return new Router(desktopRouteTable(hooks));
    }();
    return *router;
}

}  // namespace tavix
