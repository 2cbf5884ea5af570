/*
 * Holds the fixed list of paths that the screen tracker consults before it logs a route change. A
 * path found here is logged without its leading slash; a path that is absent clears the tracked
 * screen and produces no record. A new route therefore stays out of the log until its path is
 * added here.
 */
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tavix {

// The route paths whose screens the client log records: every route of the router.
struct ClientScreenLogConstants {
    // The tracker compares whole strings, case included, so an entry must match what the router
    // reports, slash and all: "/settings" does not cover "/settings_route".
    static const QStringList& routes()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid.
        static const QStringList paths{
            QStringLiteral("/splash"), QStringLiteral("/auth"), QStringLiteral("/registration"),
            QStringLiteral("/forgot_password"), QStringLiteral("/mail_confirmation"), QStringLiteral("/greeting"),
            QStringLiteral("/agreement"), QStringLiteral("/notif_permit"), QStringLiteral("/force_update"),
            QStringLiteral("/home"), QStringLiteral("/servers"), QStringLiteral("/settings"),
            QStringLiteral("/personal_settings"), QStringLiteral("/settings_route"), QStringLiteral("/faq"),
            QStringLiteral("/contact"), QStringLiteral("/about_us"), QStringLiteral("/app_logs"),
            QStringLiteral("/v2ray_logs"), QStringLiteral("/developer_settings"), QStringLiteral("/account"),
            QStringLiteral("/refferals"), QStringLiteral("/connection_history"),
            QStringLiteral("/connection_history_period"), QStringLiteral("/device_sessions"),
            QStringLiteral("/language_change"), QStringLiteral("/recovery_password"), QStringLiteral("/support"),
            QStringLiteral("/create_ticket"), QStringLiteral("/ticket_chat"),
            QStringLiteral("/selecte_option_create_ticket"), QStringLiteral("/my_subscriptions"),
            QStringLiteral("/balance"), QStringLiteral("/select_payment_system"), QStringLiteral("/payment_url"),
            QStringLiteral("/subscriptions_list"), QStringLiteral("/select_vip_country")};
        return paths;
    }
};

}  // namespace tavix
