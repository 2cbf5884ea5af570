#include "tavix_app/router_desktop.h"

#include "shared/config/service_locator.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/main_shell_scope.h"
#include "tavix_app/router.h"

#include <QMetaType>

namespace tavix {

namespace {

const QString placeholderPage = QStringLiteral("PlaceholderPage");

PageRoute page(const QString& path, std::function<QVariantMap(const RouteState&)> readExtra = {},
               RouteTransition transition = RouteTransition::none)
{
    return PageRoute{path, placeholderPage, transition, std::move(readExtra), {}};
}

PageRoute screen(const QString& path, const QString& component)
{
    PageRoute route = page(path);
    route.component = component;
    return route;
}

PageRoute animated(const QString& path)
{
    return page(path, {}, RouteTransition::platformDefault);
}

QVariantMap settingsExtra(bool personal)
{
    return {{QStringLiteral("personal"), personal}};
}

// The update check's data when the extra is one, else none.
QVariantMap forceUpdateExtra(const RouteState& state)
{
    const QMetaType type = QMetaType::fromName("tavix::VersionCheckData");
    const bool isData = type.isValid() && state.extra.metaType() == type;
    return {{QStringLiteral("versionCheckData"), isData ? state.extra : QVariant()}};
}

QVariantMap mailConfirmationExtra(const RouteState& state)
{
    return {{QStringLiteral("isPasswordReset"), extras::flag(state.extra)}};
}

QVariantMap agreementExtra(const RouteState& state)
{
    const QVariantMap map = extras::asMap(state.extra);
    return {{QStringLiteral("title"), extras::text(map, QStringLiteral("title"))},
            {QStringLiteral("contentKey"), extras::text(map, QStringLiteral("contentKey"), QStringLiteral("terms"))}};
}

QVariantMap selectOptionExtra(const RouteState& state)
{
    return {{QStringLiteral("typeOption"), extras::asMap(state.extra).value(QStringLiteral("typeOption"))}};
}

ShellRoute shell(const QString& key, const QString& frame, std::vector<RouteNode> routes)
{
    return ShellRoute{key, frame, {}, std::move(routes)};
}

// The billing feature's places while no hook is registered: same paths, plain pages.
std::vector<RouteNode> placeholderBillingTabRoutes()
{
    return {page(QStringLiteral("/my_subscriptions")), page(QStringLiteral("/balance")),
            shell(QStringLiteral("refill"), QStringLiteral("PlainShellFrame"),
                  {page(QStringLiteral("/select_payment_system"))}),
            page(QStringLiteral("/subscriptions_list")), page(QStringLiteral("/select_vip_country"))};
}

std::vector<RouteNode> placeholderBillingExtraRoutes()
{
    return {page(QStringLiteral("/payment_url"))};
}

}  // namespace

RouteTable desktopRouteTable(const DesktopRouteHooks& hooks)
{
    BillingHook* billing = hooks.billing;

    ShellRoute auth = shell(QStringLiteral("auth"), QStringLiteral("AuthFlow"),
                            {page(QStringLiteral("/auth")), page(QStringLiteral("/registration")),
                             page(QStringLiteral("/forgot_password")),
                             page(QStringLiteral("/mail_confirmation"), mailConfirmationExtra)});
    // Providers: AuthStore (AuthService, the shell's texts, MainService), then LocaleStore.

    PageRoute splash = animated(QStringLiteral("/splash"));  // provides SplashStore
    splash.onBuild = hooks.splashLoadData;

    std::vector<RouteNode> mainRoutes;
    mainRoutes.emplace_back(shell(QStringLiteral("mainInner"), QStringLiteral("PlainShellFrame"),
                                  {page(QStringLiteral("/home")),
                                   screen(QStringLiteral("/servers"), QStringLiteral("ListServersScreen")),
                                   page(QStringLiteral("/settings"), [](const RouteState&) { return settingsExtra(false); }),
                                   page(QStringLiteral("/personal_settings"),
                                        [](const RouteState&) { return settingsExtra(true); })}));
    for (const char* path : {"/settings_route", "/faq", "/contact", "/about_us", "/app_logs", "/v2ray_logs", "/account",
                             "/refferals", "/connection_history", "/connection_history_period", "/device_sessions",
                             "/language_change", "/recovery_password", "/support", "/create_ticket", "/ticket_chat"}) {
        mainRoutes.emplace_back(page(QString::fromLatin1(path)));
    }
    mainRoutes.emplace_back(page(QStringLiteral("/selecte_option_create_ticket"), selectOptionExtra));
    for (RouteNode& node : billing ? billing->mainTabRoutes() : placeholderBillingTabRoutes()) {
        mainRoutes.push_back(std::move(node));
    }
    ShellRoute main{MainShellScope::shellKey, QStringLiteral("MainFlow"),
                    [billing](const RouteState& state) { return std::make_unique<MainShellScope>(state, billing); },
                    std::move(mainRoutes)};

    RouteTable table;
    table.routes.emplace_back(std::move(auth));
    table.routes.emplace_back(std::move(splash));
    PageRoute forceUpdate = page(QStringLiteral("/force_update"), forceUpdateExtra);
    forceUpdate.component = QStringLiteral("ForceUpdatePage");
    forceUpdate.canPop = false;  // stays until the application restarts
    table.routes.emplace_back(std::move(forceUpdate));
    table.routes.emplace_back(animated(QStringLiteral("/greeting")));  // provides SplashStore
    table.routes.emplace_back(page(QStringLiteral("/agreement"), agreementExtra));  // MainStore, CatalogStore
    table.routes.emplace_back(animated(QStringLiteral("/notif_permit")));  // provides SplashStore
    table.routes.emplace_back(page(QStringLiteral("/developer_settings")));
    table.routes.emplace_back(std::move(main));
    for (RouteNode& node : billing ? billing->extraRoutes() : placeholderBillingExtraRoutes()) {
        table.routes.push_back(std::move(node));
    }
    table.redirects.push_back({QStringLiteral("/"), QStringLiteral("/splash")});
    table.initialLocation = QStringLiteral("/");
    return table;
}

Router& routerDesktop()
{
    // Built once and kept for the process (never destroyed after the application object).
    static Router* router = [] {
        DesktopRouteHooks hooks;
        auto& locator = serviceLocator();
        if (locator.isRegistered<BillingHook>()) {
            hooks.billing = locator.get<BillingHook>().get();
        }
        return new Router(desktopRouteTable(hooks));
    }();
    return *router;
}

}  // namespace tavix
