#pragma once

#include "tavix_app/app/logic/vpn/request_failure_handler.h"

#include <QList>

namespace tavix::testing {

// Shows nothing: records each failure, latches the dialog flag for the connection kinds (as the
// real handler does until its dialog closes) and hands the other kinds to `onError` when given.
class FakeRequestFailureHandler final : public RequestFailureHandler {
public:
    struct Failure {
        RemoteException error;
        bool hadOnError = false;
        bool useNoInternetErrorForTimeout = false;
    };

    bool isErrorDialogShowing() const override { return m_dialogShowing; }
    void setErrorDialogShowing(bool showing) override
    {
        m_dialogShowing = showing;
        ++flagWrites;
    }

    QCoro::Task<> handleFailure(RemoteException error, OnError onError, bool useNoInternetErrorForTimeout) override
    {
        failures.append(Failure{error, static_cast<bool>(onError), useNoInternetErrorForTimeout});
        const RemoteExceptionKind kind = error.kind();
        if (isConnectionKind(kind)) {
            m_dialogShowing = true;
        } else if (kind != RemoteExceptionKind::refreshTokenFailed && onError) {
            onError(error);
        }
        co_return;
    }

    // The kinds handled so far, in order.
    QList<RemoteExceptionKind> kinds() const
    {
        QList<RemoteExceptionKind> result;
        for (const Failure& failure : failures) {
            result.append(failure.error.kind());
        }
        return result;
    }

    QList<Failure> failures;
    int flagWrites = 0;

private:
    bool m_dialogShowing = false;
};

}  // namespace tavix::testing
