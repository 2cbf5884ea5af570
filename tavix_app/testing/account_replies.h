#pragma once

#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/user_detail_model.h"
#include "shared/async/completion.h"
#include "shared/errors/remote_exception.h"
#include "shared/testing/support/async_test.h"

#include <QCoro/QCoroTask>

namespace tavix::testing {

// A reply the test releases when it wants.
template <typename T>
auto Pending(Completion<T> reply)
{
    return [reply](auto&&...) { return awaitReply(reply); };
}

// The service refused with one of its error codes.
inline RemoteException refusal(const QString& code)
{
    return RemoteException(RemoteExceptionKind::serverDefined, 400,
                           ServerError{400, std::nullopt, {{QStringLiteral("message"), code}}});
}

inline UserDetailModel account(qint64 id, bool approved = true)
{
    UserDetailModel user;
    user.id = id;
    user.approved = approved;
    user.username = QStringLiteral("user%1@example.com").arg(id);
    return user;
}

// `count` items with ids from `firstId` and the reply's total.
template <typename T>
PaginationModel<T> pageOf(int count, qint64 total = 0, qint64 firstId = 1)
{
    PaginationModel<T> page;
    page.total = total;
    for (int i = 0; i < count; ++i) {
        T item;
        item.id = firstId + i;
        page.items << item;
    }
    return page;
}

}  // namespace tavix::testing
