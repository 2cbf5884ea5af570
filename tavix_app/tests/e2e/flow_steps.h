#pragma once

#include <QString>

namespace tavix::e2e {

class AppDriver;

// From the start of a fresh profile to "/auth": the greeting's documents accepted and the
// notification page passed.
void passFirstRun(AppDriver& app);

// On "/auth": the e-mail and the password typed over whatever the fields hold, then Sign in. The
// caller waits for what the sign-in leads to.
void signIn(AppDriver& app, const QString& user, const QString& password);

}  // namespace tavix::e2e
