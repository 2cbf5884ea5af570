#pragma once

#include <QString>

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

// A text of the program's language table ("en", "ru", ...) by its key; "" when missing.
QString tableText(const QString& language, const QString& key);

// From a fresh profile's start to the main shell, signed in with the stand-in's demo account.
void signInWithDemoAccount(AppDriver& app);

}  // namespace tavix::e2e
