/*
 * Runs the wait for a dialog as a spawned task, so the caller goes on at once.
 */
#include "tavix_app/app/logic/detached_dialog.h"

#include "shared/async/spawn.h"
#include "tavix_app/app/logic/navigation_service.h"

namespace tavix {

namespace {

// The task owns the request but only refers to the navigation service, which must outlive it.
QCoro::Task<> show(NavigationService& navigation, DialogRequest request)
{
    co_await navigation.showAlertDialog(std::move(request));
}

}  // namespace

void showDetachedDialog(NavigationService& navigation, DialogRequest request, const QString& owner)
{
    spawn(show(navigation, std::move(request)), owner);
}

}  // namespace tavix
