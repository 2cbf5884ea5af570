/*
 * Routes navigation calls from the controls to one process-wide handler, which forwards to the
 * navigation service until another is installed. The public calls fetch the handler through
 * require() and do nothing when it returns null.
 */
#include "tavix_app/app/common_ui/ui_navigator.h"

#include "tavix_app/app/logic/navigation_service.h"

#include "shared/log/log.h"

namespace tavix {

namespace {

// The process's navigation facade.
class FacadeHandler final : public UiNavigator::Handler {
public:
    // The service is looked up at each call, so the handler keeps no pointer to it.
    void push(const QString& route) override { navigationService().push(route); }
    void pop() override { navigationService().pop(); }
    void showPlainSnackBar(const QString& text, std::chrono::milliseconds duration) override
    {
        navigationService().showPlainSnackBar(text, duration);
    }
};

// Returned by reference so that install() can replace the handler in place. The default is made on
// first use.
std::shared_ptr<UiNavigator::Handler>& installed()
{
    static std::shared_ptr<UiNavigator::Handler> handler = std::make_shared<FacadeHandler>();
    return handler;
}

UiNavigator::Handler* require(const char* operation)
{
    UiNavigator::Handler* handler = installed().get();
    if (handler == nullptr) {
        Log::e(QStringLiteral("No navigation installed for %1").arg(QLatin1String(operation)), QStringLiteral("UiNavigator"));
    }
    return handler;
}

}  // namespace

void UiNavigator::install(std::shared_ptr<Handler> handler)
{
    installed() = handler ? std::move(handler) : std::make_shared<FacadeHandler>();
}

// A borrowed pointer: the slot owns the handler, and the next install() may destroy it. Fetch it
// again after a suspension instead of keeping it.
UiNavigator::Handler* UiNavigator::handler()
{
    return installed().get();
}

void UiNavigator::push(const QString& route)
{
    if (Handler* h = require("push")) {
        h->push(route);
    }
}

void UiNavigator::pop()
{
    if (Handler* h = require("pop")) {
        h->pop();
    }
}

void UiNavigator::showPlainSnackBar(const QString& text)
{
    if (Handler* h = require("showPlainSnackBar")) {
        h->showPlainSnackBar(text, snackBarDuration);
    }
}

}  // namespace tavix
