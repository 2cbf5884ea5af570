#pragma once

#include "tavix_app/tests/e2e/menu_entries.h"

#include <QString>

class QObject;
class QQuickItem;

namespace tavix::e2e {

class AppDriver;

// Steps that many flows share. Each waits for its own screens and fails the test when one does
// not come.

// From a fresh profile's start: splash, greeting (Accept), notification page (Continue), and the
// start-up run again up to the sign-in page "/auth".
void passFirstRun(AppDriver& app);

// On a page of the sign-in shell: a click into the text of the field with that objectName, left
// of the eye toggle and the error text at its right end; waits until the field has the focus.
void clickIntoField(AppDriver& app, const QString& fieldName);

// On a page of the sign-in shell: replaces what the field with that objectName holds by `text`,
// typed key by key.
void replaceFieldText(AppDriver& app, const QString& fieldName, const QString& text);

// On "/auth": types the e-mail, Tab to the password, types it, and clicks "Sign in". Does not
// wait for the answer.
void signIn(AppDriver& app, const QString& username, const QString& password);

// In the main shell: opens a menu from the navigation bar and clicks one of its entries, once the
// entry is shown. Waits for no page.
void openMenuEntry(AppDriver& app, SidebarEntry menu, MenuEntry entry);

// Waits until a snack bar shows that text (an earlier one may still be fading out).
bool waitForSnackBar(AppDriver& app, const QString& text);

// A text of the program's language table ("en", "ru", ...) by its key; "" when missing.
QString tableText(const QString& language, const QString& key);

// From a fresh profile's start to the main shell, signed in with the stand-in's demo account.
void signInWithDemoAccount(AppDriver& app);

// The VPN store the shell hands its pages; null outside the main shell.
QObject* vpnStore(AppDriver& app);
// The home page's model (what the page shows); null while the home page is not shown.
QObject* homeModel(AppDriver& app);
// The key of the home page's status text ("pendingStateTitle", "activeStateTitle" ...).
QString homeStatus(AppDriver& app);
// Waits until the home page shows its content: loading over, a server chosen.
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
