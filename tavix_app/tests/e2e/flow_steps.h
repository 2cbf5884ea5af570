#pragma once

#include "tavix_app/tests/e2e/app_driver.h"

#include <QString>

namespace tavix::e2e {

// Steps that several flows share; each one fails the running test when the program does not
// get where the step leads.

// The stand-in service's demo account (a paid plan, two favourites).
QString demoUsername();
QString demoPassword();

// From the start on a fresh profile: the splash page, the greeting (accept) and the
// notification request (continue), until the sign-in page "/auth".
void passFirstRun(AppDriver& app);

// On "/auth": types the account into the form and signs in, until the main shell's "/home".
void signIn(AppDriver& app, const QString& user, const QString& password);

// The VPN store the shell hands its pages; null outside the main shell.
QObject* vpnStore(AppDriver& app);
// The home page's model (what the page shows); null while the home page is not shown.
QObject* homeModel(AppDriver& app);
// The key of the home page's status text ("pendingStateTitle", "activeStateTitle" ...).
QString homeStatus(AppDriver& app);
// Waits until the home page shows its content, the loading over and a server chosen.
void waitForHomeContent(AppDriver& app);

// The server's row, scrolled into the servers list's view; null when the list has no such row.
QQuickItem* showServerRow(AppDriver& app, qint64 serverId);
// Taps the server's row in the servers list until the store has chosen that server.
void pickServer(AppDriver& app, qint64 serverId);
// Taps the connect button and waits until the home page says connected.
void connectVpn(AppDriver& app);
// Taps the connect button and waits until the home page says disconnected.
void disconnectVpn(AppDriver& app);

}  // namespace tavix::e2e
