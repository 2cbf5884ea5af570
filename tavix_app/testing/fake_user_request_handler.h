#pragma once

#include "shared/async/spawn.h"
#include "tavix_app/app/logic/user_request_handler.h"

#include <QList>

#include <functional>

namespace tavix::testing {

// Routes failures by kind: server, cancellation and unknown ones go to
// `onError`, a failed token refresh to one forced re-login at a time, the
// connection kinds to a recorded dialog. While `dialogShown` is set no request
// is sent.
class FakeUserRequestHandler final : public UserRequestHandler {
public:
    bool dialogShown = false;
    QList<RemoteExceptionKind> dialogs;
    int forcedReauths = 0;
    std::function<QCoro::Task<>()> forceReauth;

protected:
    bool isDialogShown() const override { return dialogShown; }

    void onFailure(const RemoteException& error, const OnError& onError) override
    {
        switch (error.kind()) {
        case RemoteExceptionKind::serverDefined:
        case RemoteExceptionKind::serverUndefined:
        case RemoteExceptionKind::cancellation:
        case RemoteExceptionKind::invalidResponse:
        case RemoteExceptionKind::unknown:
            if (onError) {
                onError(error);
            }
            return;
        case RemoteExceptionKind::refreshTokenFailed:
            if (!m_reauthRunning) {
                ++forcedReauths;
                if (forceReauth) {
                    run();
                }
            }
            return;
        default:
            dialogs << error.kind();
        }
    }

private:
    QCoro::Task<> runReauth()
    {
        m_reauthRunning = true;
        co_await forceReauth();
        m_reauthRunning = false;
    }
    void run() { spawn(runReauth(), QStringLiteral("FakeUserRequestHandler")); }

    bool m_reauthRunning = false;
};

} // namespace tavix::testing
